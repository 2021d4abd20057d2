/*
 * Connects the Button on the same object to the referenced view; without a Button nothing is
 * wired.
 */
#include "game/ui/ViewButton.h"

#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "game/ui/View.h"

void ViewButton::Describe(engine::TypeBuilder<ViewButton>& type) {
  type.Field("view", &ViewButton::view);
  type.Field("show", &ViewButton::show);
}

void ViewButton::OnFirstFrame() {
  auto* button = GetComponent<engine::ui::Button>();
  if (button == nullptr) return;
  // Both fields are read at click time, so later changes take effect.
  button->onClick.AddListener([this] {
    if (!view) return;
    if (show) {
      view->Show();
    } else {
      view->Hide();
    }
  });
}
