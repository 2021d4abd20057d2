/*
 * Runs any hooks before switching the object, so a listener still sees its previous activity.
 */
#include "game/ui/View.h"

#include "engine/core/GameObject.h"

void View::Show() {
  if (OnShow.ListenerCount() > 0) OnShow.Invoke(this, "show hook");
  gameObject()->SetActive(true);
}

void View::Hide() {
  if (OnHide.ListenerCount() > 0) OnHide.Invoke(this, "hide hook");
  gameObject()->SetActive(false);
}
