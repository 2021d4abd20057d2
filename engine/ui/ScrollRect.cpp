/*
 * Scrolls by writing the content's vertical anchored position, from 0 at the top to ScrollRange()
 * at the bottom. A drag sets the offset from the pointer, while the late update measures the speed
 * and, after the release, springs or coasts with it. These moves go through SetOffset, which tells
 * listeners when the normalized position differs from the last one reported.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void ScrollRect::Describe(TypeBuilder<ScrollRect>& type) {
  type.Field("content", &ScrollRect::content);
  type.Field("viewport", &ScrollRect::viewport);
  type.Field("movementType", &ScrollRect::movementType);
  type.Field("elasticity", &ScrollRect::elasticity);
  type.Field("inertia", &ScrollRect::inertia);
  type.Field("decelerationRate", &ScrollRect::decelerationRate);
  type.Field("verticalNormalizedPosition", &ScrollRect::VerticalNormalizedPosition,
             &ScrollRect::SetVerticalNormalizedPosition);
}

RectTransform* ScrollRect::View() const {
  return viewport ? viewport.Get() : GetComponent<RectTransform>();
}

float ScrollRect::Offset() const {
  return content ? content->anchoredPosition.y : 0.0f;
}

float ScrollRect::ScrollRange() const {
  const RectTransform* view = View();
  if (!content || view == nullptr) return 0.0f;
  // Content shorter than the view has a range of 0, not a negative one.
  return std::max(0.0f, content->rect().height - view->rect().height);
}

void ScrollRect::SetOffset(float offset) {
  if (!content) return;
  content->anchoredPosition.y = offset;
  const float position = VerticalNormalizedPosition();
  if (position != notifiedPosition_) {
    // Recorded before the listeners run, so one that sets the same position again does not set off
    // another round.
    notifiedPosition_ = position;
    onValueChanged.Invoke(this, "value-changed listener", position);
  }
}

float ScrollRect::VerticalNormalizedPosition() const {
  const float range = ScrollRange();
  // With nothing to scroll there is no range to divide by: the list counts as at the top unless it
  // is pulled up.
  if (range <= 0.0f) return Offset() > 0.0f ? 0.0f : 1.0f;
  return 1.0f - Offset() / range;
}

bool ScrollRect::SetVerticalNormalizedPosition(float position) {
  if (std::isnan(position)) return false;
  velocity_ = 0.0f;
  SetOffset((1.0f - position) * ScrollRange());
  // Keeps a jump made during a drag from being measured as speed.
  previousOffset_ = Offset();
  return true;
}

float ScrollRect::RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  // The result nears viewSize but never reaches it: 100 past the end of a 400 high view moves the
  // content about 48.
  return (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
         (overStretch < 0.0f ? -1.0f : 1.0f);
}

float ScrollRect::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                             float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x), which keeps the spring stable over long frames. The velocity is carried
  // from call to call through the reference.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  return target + (change + temp) * decay;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& /*event*/) {
  // A touch on a coasting list stops it.
  velocity_ = 0.0f;
}

void ScrollRect::OnBeginDrag(PointerEventData& event) {
  dragging_ = true;
  dragStartOffset_ = Offset();
  // Divided into canvas units, the units of the offset.
  dragStartPointer_ = event.position.y / event.scaleFactor;
  velocity_ = 0.0f;
  previousOffset_ = Offset();
}

void ScrollRect::OnDrag(PointerEventData& event) {
  if (!dragging_) return;
  // Measured from the start of the drag rather than added up from the shown offset, so the rubber
  // band's shortening does not build up.
  const float desired =
      dragStartOffset_ + (event.position.y / event.scaleFactor - dragStartPointer_);
  const float range = ScrollRange();
  const float inside = std::clamp(desired, 0.0f, range);
  switch (movementType) {
    case MovementType::Elastic: {
      const RectTransform* view = View();
      const float height = view != nullptr ? view->rect().height : 0.0f;
      SetOffset(inside + RubberDelta(desired - inside, height));
      break;
    }
    case MovementType::Clamped:
      SetOffset(inside);
      break;
    case MovementType::Unrestricted:
      SetOffset(desired);
      break;
  }
}

void ScrollRect::OnEndDrag(PointerEventData& /*event*/) {
  dragging_ = false;
}

void ScrollRect::OnLateUpdate() {
  if (!content) return;
  const float dt = Time::UnscaledDeltaTime();
  // A frame without time would divide by zero in the speed below.
  if (dt <= 0.0f) return;
  const float offset = Offset();
  const float range = ScrollRange();
  const float inside = std::clamp(offset, 0.0f, range);
  if (dragging_) {
    if (inertia) {
      const float measured = (offset - previousOffset_) / dt;
      // Blends the speed over several frames, so one uneven frame does not decide the flick: at 60
      // frames a second it moves a sixth of the way each time.
      velocity_ += (measured - velocity_) * std::min(1.0f, dt * 10.0f);
    }
  } else if (movementType == MovementType::Elastic && offset != inside) {
    float next = SmoothDamp(offset, inside, velocity_, elasticity, dt);
    // The spring only approaches its goal, so the last half unit is closed at once.
    if (std::abs(next - inside) < 0.5f) {
      next = inside;
      velocity_ = 0.0f;
    }
    SetOffset(next);
  } else if (velocity_ != 0.0f) {
    if (inertia) {
      // The power makes the slowdown independent of the frame rate: two half-second steps leave as
      // much speed as one full second.
      velocity_ *= std::pow(decelerationRate, dt);
      if (std::abs(velocity_) < 1.0f) velocity_ = 0.0f;
    } else {
      velocity_ = 0.0f;
    }
    float next = offset + velocity_ * dt;
    if (movementType == MovementType::Clamped && (next < 0.0f || next > range)) {
      next = std::clamp(next, 0.0f, range);
      velocity_ = 0.0f;
    }
    SetOffset(next);
  }
  previousOffset_ = Offset();
}

}  // namespace engine::ui
