/*
 * Keeps a number from 0 to 1 and shows it through the anchors of a fill and a handle, either of
 * which may be unset. A press or drag is taken from screen to canvas to local space, divided by
 * the box width and passed to SetValue, which clamps, moves the visuals and then notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Slider::Describe(TypeBuilder<Slider>& type) {
  DescribeSelectable<Slider>(type);
  type.Field("fillRect", &Slider::fillRect);
  type.Field("handleRect", &Slider::handleRect);
  type.Field("value", &Slider::Value, &Slider::SetValue);
}

bool Slider::SetValue(float value) {
  if (std::isnan(value)) return false;
  const float clamped = std::clamp(value, 0.0f, 1.0f);
  if (clamped == value_) return true;
  // Value and visuals are settled before the listeners run, so a listener reading Value() gets the
  // new number.
  value_ = clamped;
  UpdateVisuals();
  onValueChanged.Invoke(this, "value-changed listener", value_);
  return true;
}

void Slider::SetValueWithoutNotify(float value) {
  if (std::isnan(value)) return;
  value_ = std::clamp(value, 0.0f, 1.0f);
  UpdateVisuals();
}

void Slider::OnCreate() {
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  if (RectTransform* fill = fillRect.Get()) {
    fill->anchorMin = {0.0f, 0.0f};
    fill->anchorMax = {value_, 1.0f};
    fill->sizeDelta.x = 0.0f;
    fill->anchoredPosition.x = 0.0f;
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin.x = handle->anchorMax.x = value_;
    handle->anchoredPosition.x = 0.0f;
  }
}

void Slider::SetFromPointer(const PointerEventData& event) {
  if (!Interactable()) return;
  const RectTransform* box = GetComponent<RectTransform>();
  const Canvas* canvas = GetComponentInParent<Canvas>();
  if (box == nullptr || canvas == nullptr) return;
  const glm::vec2 local = box->RootToLocal(canvas->ScreenToCanvas(event.position));
  const Rect area = box->rect();
  // Keeps the division below from zero. With area.x -100 and width 200, a local x of 50 gives 150
  // / 200 = 0.75.
  if (area.width <= 0.0f) return;
  SetValue((local.x - area.x) / area.width);
}

void Slider::OnPointerDown(PointerEventData& event) {
  Selectable::OnPointerDown(event);
  SetFromPointer(event);
}

void Slider::OnDrag(PointerEventData& event) {
  SetFromPointer(event);
}

}  // namespace engine::ui
