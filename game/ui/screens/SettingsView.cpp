/*
 * Registers the privacy button and the four switches under their field names, which ties the
 * panel's serialised data to the references SettingsViewController reads.
 */
#include "game/ui/screens/SettingsView.h"

#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "game/ui/ToggleButton.h"

void SettingsView::Describe(engine::TypeBuilder<SettingsView>& type) {
  type.Field("btnPrivacy", &SettingsView::btnPrivacy);
  type.Field("toggleVibration", &SettingsView::toggleVibration);
  type.Field("toggleSound", &SettingsView::toggleSound);
  type.Field("toggleMusic", &SettingsView::toggleMusic);
  type.Field("toggleReducedMotion", &SettingsView::toggleReducedMotion);
}
