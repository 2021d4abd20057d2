#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/serial/Color.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class RectTransform;
class UiMesh;

// Something a canvas draws: an image, a text, a camera's picture. Graphics draw in hierarchy
// order (a child over its parent, a later sibling over an earlier one), and the pointer hits
// the top-most raycast target under it.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;

  RectTransform* rectTransform() const;

  // A tint the widgets apply on top of the authored colour (pressed, disabled); run-time
  // state, so a tween of the colour and a button's feedback do not fight.
  const Color& Tint() const { return tint_; }
  void SetTint(const Color& tint) { tint_ = tint; }
  Color DrawColor() const;

  // Adds this graphic's geometry in its own space; `box` is its rect and mesh.toScreen maps to
  // screen pixels.
  virtual void Populate(UiMesh& mesh, const Rect& box) = 0;
  // Whether a point of its own space hits it (its box, unless a graphic says otherwise).
  virtual bool Hits(glm::vec2 local, const Rect& box) const { return box.Contains(local); }
  // Whether it paints every pixel of its box with full opacity (nothing below shows).
  virtual bool Opaque() { return false; }
  // The one colour it paints all of its box with, when that is all it paints.
  virtual std::optional<Color> PlainColor() { return std::nullopt; }

 protected:
  template <typename T, typename Builder>
  static void DescribeGraphic(Builder& type) {
    type.Field("color", static_cast<Color T::*>(&Graphic::color));
    type.Field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget));
  }

 private:
  Color tint_;
};

}  // namespace engine::ui
