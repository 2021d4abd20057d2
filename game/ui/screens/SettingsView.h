/*
 * Holds references to the settings panel's privacy button and switches and has no behaviour of its
 * own; SettingsViewController wires them up and applies the stored values.
 */
#pragma once

#include "engine/core/Ref.h"
#include "game/ui/View.h"

namespace engine {
template <typename T>
class TypeBuilder;
}
namespace engine::ui {
class Button;
}

class ToggleButton;

// The settings panel's widgets.
class SettingsView : public View {
 public:
  engine::Ref<engine::ui::Button> btnPrivacy;
  engine::Ref<ToggleButton> toggleVibration;
  engine::Ref<ToggleButton> toggleSound;
  engine::Ref<ToggleButton> toggleMusic;
  engine::Ref<ToggleButton> toggleReducedMotion;

  // These getters can return null for a widget the panel lacks, so callers check before use.
  engine::ui::Button* BtnPrivacy() const { return btnPrivacy.Get(); }
  ToggleButton* ToggleVibration() const { return toggleVibration.Get(); }
  ToggleButton* ToggleSound() const { return toggleSound.Get(); }
  ToggleButton* ToggleMusic() const { return toggleMusic.Get(); }
  ToggleButton* ToggleReducedMotion() const { return toggleReducedMotion.Get(); }

  static void Describe(engine::TypeBuilder<SettingsView>& type);
};
