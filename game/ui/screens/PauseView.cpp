/*
 * Registers the overlay's panel, resume button and countdown text by name, so the pause controller
 * can reach them through the view.
 */
#include "game/ui/screens/PauseView.h"

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void PauseView::Describe(engine::TypeBuilder<PauseView>& type) {
  type.Field("pausedPanel", &PauseView::pausedPanel);
  type.Field("btnResume", &PauseView::btnResume);
  type.Field("txtCountdown", &PauseView::txtCountdown);
}
