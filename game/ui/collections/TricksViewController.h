#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/GameEvents.h"
#include "game/skaters/SkaterParameters.h"
#include "game/skaters/TricksConfig.h"
#include "game/ui/collections/CollectionController.h"
#include "game/ui/collections/GemGift.h"
#include "game/ui/collections/SkaterPreview.h"
#include "game/ui/collections/TricksView.h"

namespace engine {
class Template;
template <typename T>
class TypeBuilder;
}  // namespace engine

class Player;

// Every trick of the catalogue in a grid, each one performed by the player's own skater when
// pressed, bought with gems, and the gem gift the skins menu also offers.
class TricksViewController : public CollectionController<TricksView> {
 public:
  static constexpr std::string_view kLocked = "Locked";
  static constexpr std::string_view kOwned = "OWNED";
  static constexpr std::string_view kGemsPlacement = "MoreGems_Tricks";
  static constexpr std::string_view kTrickMenu = SkaterParameters::kTrickMenu;
  static constexpr std::string_view kUnlockedTrickName = "UnlockedTrickName";
  static constexpr std::string_view kUnlockedTrickType = "UnlockedTrickType";

  engine::Ref<engine::Template> trickElementTemplate;
  engine::Ref<TricksConfig> tricksConfig;
  int trickIndex = 0;
  engine::Ref<Player> spawned;

  void ShowMenu();
  void PopulateTricks();
  void GrantReward();

  // What the grid and the buy button do, for code that presses them.
  void OnTrickPressed(int position);
  void Buy() override;
  void MoreGems() override;

  static void Describe(engine::TypeBuilder<TricksViewController>& type);

 protected:
  void SubscribeToGameEvents() override;
  std::vector<std::string> IconPaths() const override;

 private:
  void OnShowTricksMenu(const GameEvents::ShowTricksMenu&);
  void SpawnPreview();
  // Each button's locked, for-sale or owned look, the trick on show framed.
  void RefreshStates();

  // The trick the preview last performed in this opening; -1 while it idles.
  int shownTrick_ = -1;

  SkaterPreview preview_;
  GemGift gift_{kGemsPlacement, GemGift::ShowLogged::OnDisplay};
};
