/*
 * Finds a graphic's rect on its own object and multiplies its authored colour by the run-time
 * tint.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

Color Graphic::DrawColor() const {
  return Multiply(color, tint_);
}

}  // namespace engine::ui
