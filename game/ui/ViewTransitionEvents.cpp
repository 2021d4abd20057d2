/*
 * Plays a panel's intro and outro events and, unless told otherwise, switches the panel off a
 * fixed delay after the outro starts.
 */
#include "game/ui/ViewTransitionEvents.h"

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {

void ViewTransitionEvents::Describe(engine::TypeBuilder<ViewTransitionEvents>& type) {
  type.Field("leaveEnabledAfterOutro", &ViewTransitionEvents::leaveEnabledAfterOutro);
  type.Field("disableOutroDelay", &ViewTransitionEvents::disableOutroDelay);
}

void ViewTransitionEvents::PlayIntro() {
  // The object is switched on before the intro listeners run.
  if (!gameObject()->ActiveInHierarchy()) gameObject()->SetActive(true);
  intro.Invoke(this, "intro");
}

void ViewTransitionEvents::PlayOutro() {
  outro.Invoke(this, "outro");
  // Checked after the outro listeners, since one of them may already have switched the panel off.
  if (!leaveEnabledAfterOutro && gameObject()->ActiveInHierarchy()) {
    StartRoutine(DisableAfterOutro());
  }
}

engine::Routine ViewTransitionEvents::DisableAfterOutro() {
  co_await engine::WaitSeconds(disableOutroDelay);
  gameObject()->SetActive(false);
}

}  // namespace QuillLibrary
