#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace engine::ui {

// A label: UTF-8 text in a font, laid out in the element's box, with an optional outline (drawn
// from the glyphs' distance fields, so any width up to kMaxOutline costs the same) and drop
// shadow. Texts are not raycast targets unless asked, so a label on a button lets the press
// through to the button.
class Text final : public Graphic {
 public:
  // In ems: the distance fields reach no further than this outside a glyph.
  static constexpr float kMaxOutline = 0.11f;

  Text() { raycastTarget = false; }

  std::string text;
  Ref<Font> font;  // the default font when empty
  float fontSize = 48.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1.0f;
  bool autoSize = false;
  float minSize = 10.0f;
  float maxSize = 120.0f;
  // In canvas units.
  float outlineWidth = 0.0f;
  Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec2 shadowOffset{0.0f, 0.0f};
  Color shadowColor{0.0f, 0.0f, 0.0f, 0.0f};

  static void Describe(TypeBuilder<Text>& type);

  Font& ResolvedFont() const;
  // The layout for the element's current box, rebuilt only when something it depends on changed.
  const TextLayout& Layout();
  const TextLayout& LayoutIn(const Rect& box);

  void Populate(UiMesh& mesh, const Rect& box) override;

 private:
  TextSettings Settings() const;

  TextLayout layout_;
  struct Key {
    std::string text;
    const Font* font = nullptr;
    Rect box;
    TextSettings settings;
    uint64_t atlasGeneration = 0;
  } key_;
  bool hasLayout_ = false;
};

}  // namespace engine::ui
