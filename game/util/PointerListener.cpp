/*
 * Turns pointer events into press, release and exit notices, with clicked carrying the press from
 * one handler to the next. A press ends at the release or when the pointer leaves, whichever comes
 * first. The base Button handling runs last in each handler.
 */
#include "game/util/PointerListener.h"

#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {

void PointerListener::Describe(engine::TypeBuilder<PointerListener>& type) {
  DescribeSelectable<PointerListener>(type);
}

void PointerListener::OnPointerDown(engine::ui::PointerEventData& event) {
  if (Interactable()) {
    onPointerDown.Invoke(this, "pointer-down listener");
    clicked = true;
  } else {
    // A press on a disabled button is reported as an exit, and no press is remembered.
    onPointerExit.Invoke(this, "pointer-exit listener");
    clicked = false;
  }
  Button::OnPointerDown(event);
}

void PointerListener::OnPointerExit(engine::ui::PointerEventData& event) {
  if (clicked) {
    onPointerExit.Invoke(this, "pointer-exit listener");
    clicked = false;
  }
  Button::OnPointerExit(event);
}

void PointerListener::OnPointerUp(engine::ui::PointerEventData& event) {
  if (clicked) {
    onPointerUp.Invoke(this, "pointer-up listener");
    onPointerExit.Invoke(this, "pointer-exit listener");
    // Cleared here so that the pointer leaving after the release does not send a second exit.
    clicked = false;
  }
  Button::OnPointerUp(event);
}

}  // namespace QuillLibrary
