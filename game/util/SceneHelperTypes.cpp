/*
 * Makes the scene helper types known to a registry, each under a fixed string name. Value types
 * are registered before the components that hold them. The names are written out by hand, so
 * renaming a C++ type leaves its registered name as it was.
 */
#include "game/util/SceneHelperTypes.h"

#include "engine/serial/Registry.h"
#include "game/util/AnimStartOffset.h"
#include "game/util/DisableTimed.h"
#include "game/util/FaceCamera.h"
#include "game/util/FixedTransform.h"
#include "game/util/MeshSwitcher.h"
#include "game/util/OnDisabled.h"
#include "game/util/OnEnabled.h"
#include "game/util/PointerListener.h"
#include "game/util/RandomPositionRange.h"
#include "game/util/Rotator.h"
#include "game/util/SkinBonesAssignment.h"
#include "game/util/TimingMiniGame.h"
#include "game/util/ToggleAction.h"

namespace QuillLibrary {

void RegisterSceneHelperTypes(engine::Registry& registry) {
  // Enumerations and records first: the types whose fields hold them check they are known.
  using UpdateType = FixedTransform::UpdateType;
  // Each enumerator is listed by hand, so a new UpdateType value needs its own entry here to get a
  // name.
  registry.RegisterEnum<UpdateType>("FixedTransform.UpdateType",
                                    {{"None", UpdateType::None},
                                     {"PhysicsStep", UpdateType::PhysicsStep},
                                     {"Frame", UpdateType::Frame},
                                     {"AfterFrame", UpdateType::AfterFrame}});
  registry.RegisterRecord<FixedTransform::FixedData>("FixedTransform.FixedData");
  // SectionData is the element type of TimingMiniGame's sections field, so this must stay ahead of
  // that component's registration below.
  registry.RegisterRecord<TimingMiniGame::SectionData>("TimingMiniGame.SectionData");

  // A new helper component needs a line in this block and its header included above; an
  // enumeration or record used by its fields goes in the block before.
  registry.RegisterComponent<Rotator>("Rotator");
  registry.RegisterComponent<FaceCamera>("FaceCamera");
  registry.RegisterComponent<DisableTimed>("DisableTimed");
  registry.RegisterComponent<AnimStartOffset>("AnimStartOffset");
  registry.RegisterComponent<OnEnabled>("OnEnabled");
  registry.RegisterComponent<OnDisabled>("OnDisabled");
  registry.RegisterComponent<MeshSwitcher>("MeshSwitcher");
  registry.RegisterComponent<FixedTransform>("FixedTransform");
  registry.RegisterComponent<ToggleAction>("ToggleAction");
  registry.RegisterComponent<PointerListener>("PointerListener");
  registry.RegisterComponent<RandomPositionRange>("RandomPositionRange");
  registry.RegisterComponent<TimingMiniGame>("TimingMiniGame");
  registry.RegisterComponent<SkinBonesAssignment>("SkinBonesAssignment");
}

}  // namespace QuillLibrary
