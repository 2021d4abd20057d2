#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace engine::ui {

class RectTransform;

enum class MovementType {
  Elastic,       // may be pulled past either end, and springs back
  Clamped,       // stops at the ends
  Unrestricted,  // goes anywhere
};

// A vertical list that scrolls by dragging: the content follows the finger, keeps moving after
// a flick and slows down (inertia), and past either end it stretches and springs back. The
// content is anchored to the top of the viewport; its vertical anchored position is how far it
// has scrolled. verticalNormalizedPosition is 1 at the top and 0 at the bottom. Put a
// RectMask2D on the viewport to clip the content to it.
class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IDragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // this element when empty
  MovementType movementType = MovementType::Elastic;
  // Seconds the spring takes to bring an overstretched list back.
  float elasticity = 0.1f;
  bool inertia = true;
  // How much of the speed is left after a second of coasting.
  float decelerationRate = 0.135f;
  UiEvent<float> onValueChanged;

  static void Describe(TypeBuilder<ScrollRect>& type);

  float VerticalNormalizedPosition() const;
  // Scrolls there at once and stops any coasting; a non-number is refused.
  bool SetVerticalNormalizedPosition(float position);
  // Canvas units per second, positive when the content moves up.
  float Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = 0.0f; }
  bool IsDragging() const { return dragging_; }
  // How far the content has scrolled from the top, and how far it can.
  float Offset() const;
  float ScrollRange() const;

  void OnLateUpdate() override;
  void OnInitializePotentialDrag(PointerEventData& event) override;
  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;

  // The rubber band: the further past the end, the less the content follows.
  static float RubberDelta(float overStretch, float viewSize);
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                          float deltaTime);

 private:
  RectTransform* View() const;
  void SetOffset(float offset);

  float velocity_ = 0.0f;
  bool dragging_ = false;
  float dragStartOffset_ = 0.0f;
  float dragStartPointer_ = 0.0f;
  float previousOffset_ = 0.0f;
  float notifiedPosition_ = -1.0f;
};

}  // namespace engine::ui
