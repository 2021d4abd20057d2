/*
 * Turns press and hover flags into a tint and a scale on the target graphic. Pointer events only
 * change the flags; OnUpdate then applies the colour at once and eases the scale, while enabling,
 * disabling and SetInteractable snap both.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Graphic* Selectable::Target() const {
  return targetGraphic ? targetGraphic.Get() : GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool interactable) {
  interactable_ = interactable;
  // Otherwise a press held through this would show again once the widget is interactable.
  if (!interactable) pressed_ = false;
  if (gameObject() != nullptr) SnapVisuals();
}

Color Selectable::StateColor() const {
  if (!interactable_) return disabledColor;
  return IsPressed() ? pressedColor : normalColor;
}

float Selectable::StateScale() const {
  return interactable_ && IsPressed() ? pressedScale : 1.0f;
}

void Selectable::SnapVisuals() {
  Graphic* target = Target();
  if (target == nullptr) return;
  target->SetTint(StateColor());
  shownScale_ = StateScale();
  if (RectTransform* box = target->rectTransform()) box->SetFeedbackScale(shownScale_);
}

void Selectable::OnEnable() {
  pressed_ = inside_ = false;
  SnapVisuals();
}

void Selectable::OnDisable() {
  pressed_ = inside_ = false;
  SnapVisuals();
}

void Selectable::OnUpdate() {
  Graphic* target = Target();
  if (target == nullptr) return;
  target->SetTint(StateColor());
  const float goal = StateScale();
  RectTransform* box = target->rectTransform();
  // At rest, as nearly every button of a long list is, there is nothing to ease.
  if (shownScale_ == goal && (box == nullptr || box->FeedbackScale() == goal)) return;
  // Down quickly, back up a little slower, in real time so a paused game still feels alive.
  const float rate = goal < shownScale_ ? 40.0f : 18.0f;
  // Covers the same share of the way for the same time at any frame rate: about half per frame
  // going down at 60 a second.
  const float step = 1.0f - std::exp(-rate * Time::UnscaledDeltaTime());
  shownScale_ += (goal - shownScale_) * step;
  // Without this the scale would only approach the goal.
  if (std::abs(goal - shownScale_) < 1e-3f) shownScale_ = goal;
  if (box != nullptr) box->SetFeedbackScale(shownScale_);
}

void Selectable::OnPointerDown(PointerEventData& /*event*/) {
  if (!interactable_) return;
  pressed_ = true;
  // Lets the press show even when no enter event came first.
  inside_ = true;
}

void Selectable::OnPointerUp(PointerEventData& /*event*/) {
  pressed_ = false;
}

void Selectable::OnPointerEnter(PointerEventData& /*event*/) {
  inside_ = true;
}

void Selectable::OnPointerExit(PointerEventData& /*event*/) {
  // The press itself is kept, so sliding back on shows it again.
  inside_ = false;
}

}  // namespace engine::ui
