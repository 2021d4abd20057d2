/*
 * Brings pointer clicks and presses made by code onto one path, which runs the feedback shared by
 * all buttons and then this button's listeners.
 */
#include "engine/ui/Button.h"

#include <utility>

#include "engine/serial/TypeBuilder.h"

namespace engine::ui {
namespace {
std::function<void()>& ClickFeedback() {
  static std::function<void()> feedback;
  return feedback;
}
}  // namespace

void Button::SetClickFeedback(std::function<void()> feedback) {
  ClickFeedback() = std::move(feedback);
}

void Button::Describe(TypeBuilder<Button>& type) {
  DescribeSelectable<Button>(type);
}

void Button::OnPointerClick(PointerEventData& /*event*/) {
  Press();
}

void Button::Press() {
  // A disabled or non-interactable button gives no feedback either.
  if (!IsActiveAndEnabled() || !Interactable()) return;
  if (ClickFeedback()) ClickFeedback()();
  onClick.Invoke(this, "click listener");
}

}  // namespace engine::ui
