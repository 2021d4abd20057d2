#include "engine/ui/Button.h"

#include "engine/serial/TypeBuilder.h"

namespace engine::ui {

void Button::Describe(TypeBuilder<Button>& type) {
  DescribeSelectable<Button>(type);
}

void Button::OnPointerClick(PointerEventData& /*event*/) {
  Press();
}

void Button::Press() {
  if (!IsActiveAndEnabled() || !Interactable()) return;
  onClick.Invoke(this, "click listener");
}

}  // namespace engine::ui
