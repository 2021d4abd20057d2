#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace engine::ui {

class RectTransform;

// A value from 0 to 1 the player sets by pressing or dragging along the slider, left to right.
// The fill stretches from the left edge to the value and the handle sits on it.
class Slider final : public Selectable, public IDragHandler {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  static void Describe(TypeBuilder<Slider>& type);

  float Value() const { return value_; }
  // Clamped to [0, 1]; listeners run when it changed. A non-number is refused.
  bool SetValue(float value);
  // Without calling the listeners (a screen showing a stored setting).
  void SetValueWithoutNotify(float value);

  void OnCreate() override;
  void OnPointerDown(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;

 private:
  void SetFromPointer(const PointerEventData& event);
  void UpdateVisuals();

  float value_ = 0.0f;
};

}  // namespace engine::ui
