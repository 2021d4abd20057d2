/*
 * Gives the UI's enums, its vector shape record, its sprite and font assets and its components
 * their string names in a Registry. One function makes all the calls in a straight run: enums
 * first, then the record, the assets and the components. It keeps no state of its own, so whatever
 * is registered lives in the registry passed in. Each string is spelled exactly like the C++ name
 * beside it.
 */
#include "engine/ui/UiTypes.h"

#include "engine/serial/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ListFiller.h"
#include "engine/ui/ParticleImage.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine::ui {

// Works on the caller's registry and returns nothing, so a caller learns of no outcome here.
// Nothing guards against a second call: it would make every registration again on the same
// registry. A new UI type needs its own line below, as nothing is gathered automatically.
void RegisterUiTypes(Registry& registry) {
  // Each entry ties a string to an enumerator rather than to a number, so reordering TextAnchor
  // leaves the pairs right. The compiler does not compare the two halves: "UpperLeft" beside
  // TextAnchor::LowerLeft would build and give the name the wrong value.
  registry.RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                                   {"UpperCenter", TextAnchor::UpperCenter},
                                                   {"UpperRight", TextAnchor::UpperRight},
                                                   {"MiddleLeft", TextAnchor::MiddleLeft},
                                                   {"MiddleCenter", TextAnchor::MiddleCenter},
                                                   {"MiddleRight", TextAnchor::MiddleRight},
                                                   {"LowerLeft", TextAnchor::LowerLeft},
                                                   {"LowerCenter", TextAnchor::LowerCenter},
                                                   {"LowerRight", TextAnchor::LowerRight}});
  registry.RegisterEnum<RenderMode>("RenderMode",
                                    {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                     {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}});
  registry.RegisterEnum<ScreenMatchMode>(
      "ScreenMatchMode", {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                          {"Expand", ScreenMatchMode::Expand},
                          {"Shrink", ScreenMatchMode::Shrink}});
  registry.RegisterEnum<ImageType>("ImageType", {{"Simple", ImageType::Simple},
                                                 {"Sliced", ImageType::Sliced},
                                                 {"Filled", ImageType::Filled}});
  registry.RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                                   {"Vertical", FillMethod::Vertical},
                                                   {"Radial360", FillMethod::Radial360}});
  registry.RegisterEnum<MovementType>("MovementType",
                                      {{"Elastic", MovementType::Elastic},
                                       {"Clamped", MovementType::Clamped},
                                       {"Unrestricted", MovementType::Unrestricted}});
  // The table is written by hand and need not be complete to compile, so an enumerator added to
  // ShapeKind has no name here until a pair is added. "Cross" and "FlagCross" are separate kinds
  // with separate entries.
  registry.RegisterEnum<ShapeKind>("ShapeKind", {{"RoundedRect", ShapeKind::RoundedRect},
                                                 {"Circle", ShapeKind::Circle},
                                                 {"Ring", ShapeKind::Ring},
                                                 {"Polygon", ShapeKind::Polygon},
                                                 {"RegularPolygon", ShapeKind::RegularPolygon},
                                                 {"Star", ShapeKind::Star},
                                                 {"Line", ShapeKind::Line},
                                                 {"CutStone", ShapeKind::CutStone},
                                                 {"Arrow", ShapeKind::Arrow},
                                                 {"Check", ShapeKind::Check},
                                                 {"Cross", ShapeKind::Cross},
                                                 {"Padlock", ShapeKind::Padlock},
                                                 {"Hand", ShapeKind::Hand},
                                                 {"Play", ShapeKind::Play},
                                                 {"Back", ShapeKind::Back},
                                                 {"Stripes", ShapeKind::Stripes},
                                                 {"FlagCross", ShapeKind::FlagCross},
                                                 {"Saltire", ShapeKind::Saltire}});

  // No include above is named after VectorShape or ShapeKind; both arrive through one of the
  // widget headers, so dropping an include that looks unused can break this function.
  registry.RegisterRecord<VectorShape>("VectorShape");
  registry.RegisterAsset<Sprite>("Sprite");
  registry.RegisterAsset<Font>("Font");

  // UiFrame depends on this component: its walk stops at an object without a RectTransform and
  // leaves out everything below it as well.
  registry.RegisterComponent<RectTransform>("RectTransform");
  // UiFrame starts one walk at each canvas's own object, scaled by that canvas's factor.
  registry.RegisterComponent<Canvas>("Canvas");
  registry.RegisterComponent<Image>("Image");
  registry.RegisterComponent<RawImage>("RawImage");
  registry.RegisterComponent<ParticleImage>("ParticleImage");
  registry.RegisterComponent<Text>("Text");
  // In UiFrame a live mask narrows the clip handed to the children, while graphics on the mask's
  // own object keep the clip it was given.
  registry.RegisterComponent<RectMask2D>("RectMask2D");
  registry.RegisterComponent<Button>("Button");
  registry.RegisterComponent<InputField>("InputField");
  registry.RegisterComponent<Slider>("Slider");
  registry.RegisterComponent<ScrollRect>("ScrollRect");
  registry.RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
  registry.RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  registry.RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
  registry.RegisterComponent<ListFiller>("ListFiller");
}

}  // namespace engine::ui
