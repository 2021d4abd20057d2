#pragma once

#include <string_view>

#include "game/core/GameEvents.h"
#include "game/skaters/UpgradeConfig.h"
#include "game/ui/UIController.h"
#include "game/ui/screens/HomeView.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// The first screen of every level but the very first: it starts the level, names the player
// and opens the menus, each by a bus record; the screen that replaces it shows itself.
class HomeViewController : public UIController<HomeView> {
 public:
  static constexpr std::string_view kLevelFormat = "Level: {0}";
  static constexpr std::string_view kDefaultName = "Player";

  void Init() override;

  // For buttons a designer wires: raise the stored level of an upgrade by one, free, without
  // touching the screen (the upgrade buttons show the new level when the scene is next built).
  void UpgradeAccuracy();
  void Upgrade(UpgradeConfig::UpgradeType type);

  static void Describe(engine::TypeBuilder<HomeViewController>& type);

 protected:
  void SubscribeToGameEvents() override;

 private:
  void OnShowHome(const GameEvents::ShowHome&);
  void OnActivityStart(const GameEvents::ActivityStart&);
  void OnNameEdited(const std::string& name);
  void RefreshNewSkin();
};
