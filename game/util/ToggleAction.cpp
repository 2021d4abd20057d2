/*
 * Alternates between two sets of listeners, with toggleOn naming the set due next.
 */
#include "game/util/ToggleAction.h"

#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {

void ToggleAction::Describe(engine::TypeBuilder<ToggleAction>& type) {
  type.Field("toggleOn", &ToggleAction::toggleOn);
}

void ToggleAction::CallNextToggleableAction() {
  if (toggleOn) {
    onEvents.Invoke(this, "on listener");
  } else {
    offEvents.Invoke(this, "off listener");
  }
  // Flipped after the listeners have run, so they still see the old value.
  toggleOn = !toggleOn;
}

void ToggleAction::CallOffActionIfOn() {
  if (toggleOn) return;
  offEvents.Invoke(this, "off listener");
  toggleOn = true;
}

}  // namespace QuillLibrary
