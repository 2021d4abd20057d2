#pragma once

#include <string_view>

#include "game/core/Prefs.h"
#include "game/ui/UIController.h"
#include "game/ui/screens/SettingsView.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// The vibration, sound, music and reduced-motion switches and, where data-protection consent rules
// apply to the player, the way back into the consent dialog. The panel answers no bus records: the
// buttons that open and close it are wired to its view in the scene.
class SettingsViewController : public UIController<SettingsView> {
 public:
  // Written when the player opens the consent dialog from here; nothing in the game reads it.
  static constexpr std::string_view kDirectToDataControl =
      GameSystem::Strings::Prefs::DirectToDataControl;

  void Init() override;

  static void Describe(engine::TypeBuilder<SettingsViewController>& type);

 private:
  void OpenPrivacy();
};
