/*
 * Enters the types used between levels into the engine's registry, each under a fixed string name.
 * The strings are separate from the C++ identifiers, so renaming a class does not change the name
 * it is registered under.
 */
#include "game/ui/BetweenLevelsTypes.h"

#include "engine/serial/Registry.h"
#include "game/ui/collections/FlagsConfig.h"
#include "game/ui/collections/LBRow.h"
#include "game/ui/collections/Leaderboard.h"
#include "game/ui/collections/SkinUnlockViewController.h"
#include "game/ui/collections/UnlockPreview.h"
#include "game/ui/screens/EndViewController.h"
#include "game/ui/screens/FlagSelectorController.h"
#include "game/ui/screens/FlagSelectorView.h"
#include "game/ui/screens/LeaderboardViewController.h"
#include "game/ui/screens/UpgradeButton.h"

void RegisterBetweenLevelsTypes(engine::Registry& registry) {
  // FlagsConfig derives from engine::Object rather than Component, so it is registered as an
  // asset, unlike the entries that follow.
  registry.RegisterAsset<FlagsConfig>("FlagsConfig");
  registry.RegisterComponent<LBRow>("LBRow");
  registry.RegisterComponent<Leaderboard>("Leaderboard");
  // A view and its controller are separate components, so each needs its own entry.
  registry.RegisterComponent<LeaderboardView>("LeaderboardView");
  registry.RegisterComponent<LeaderboardViewController>("LeaderboardViewController");
  registry.RegisterComponent<FlagSelectorView>("FlagSelectorView");
  registry.RegisterComponent<FlagSelectorController>("FlagSelectorController");
  registry.RegisterComponent<UpgradeButton>("UpgradeButton");
  registry.RegisterComponent<EndView>("EndView");
  registry.RegisterComponent<EndViewController>("EndViewController");
  registry.RegisterComponent<SkinUnlockView>("SkinUnlockView");
  registry.RegisterComponent<SkinUnlockViewController>("SkinUnlockViewController");
  registry.RegisterComponent<UnlockPreview>("UnlockPreview");
}
