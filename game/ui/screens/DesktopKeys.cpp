#include "game/ui/screens/DesktopKeys.h"

#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputState.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"

void DesktopKeys::Describe(engine::TypeBuilder<DesktopKeys>& type) {
  type.Field("buttons", &DesktopKeys::buttons);
}

void DesktopKeys::OnUpdate() {
  using engine::Input;
  // Paused: the overlay covers the buttons, and a move pressed now would be lost or played
  // late.
  if (engine::Time::Held()) return;
  for (size_t i = 0; i < kMoveKeys.size() && i < buttons.size(); ++i) {
    if (!Input::GetKeyDown(kMoveKeys[i].key) && !Input::GetKeyDown(kMoveKeys[i].alternative)) {
      continue;
    }
    // Press checks what a finger would meet: a button switched off or locked does nothing.
    if (buttons[i]) buttons[i]->Press();
  }
  if (Input::GetKeyDown(kTapKey)) {
    engine::InputState& state = Input::State();
    state.QueuePointerPress(kTapSource, Input::PointerPosition());
    state.QueuePointerRelease(kTapSource, Input::PointerPosition());
  }
}
