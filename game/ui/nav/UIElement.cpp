/*
 * Switches an element's object and reports each stage of its life to two sets of listeners.
 */
#include "game/ui/nav/UIElement.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace UINavSystem {

void UIElement::Toggle(bool state) {
  // The object is switched first, so hide listeners run when it is already inactive.
  View::Toggle(state);
  if (state) {
    if (callbacks.onShowUEvent.ListenerCount() > 0) callbacks.onShowUEvent.Invoke(this, "on show");
    OnShowEvent.Invoke(this, "show listener", *this);
  } else {
    if (callbacks.onHideUEvent.ListenerCount() > 0) callbacks.onHideUEvent.Invoke(this, "on hide");
    OnHideEvent.Invoke(this, "hide listener", *this);
  }
}

void UIElement::Init() {
  if (callbacks.onInitUEvent.ListenerCount() > 0) callbacks.onInitUEvent.Invoke(this, "on init");
}

void UIElement::Discard() {
  if (callbacks.onDiscardUEvent.ListenerCount() > 0) {
    // Listeners are told before destruction is requested. No hide event is raised here.
    callbacks.onDiscardUEvent.Invoke(this, "on discard");
  }
  engine::Destroy(gameObject());
}

}  // namespace UINavSystem
