#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/GameEvents.h"
#include "game/ui/collections/CollectionController.h"
#include "game/ui/collections/GemGift.h"
#include "game/ui/collections/SkaterPreview.h"
#include "game/ui/collections/SkinsConfig.h"
#include "game/ui/collections/SkinsView.h"

namespace engine {
class Template;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class Sprite;
}

class SkinElement;

// Browses the catalogue one character at a time: a grid of that character's skins, the chosen
// one previewed, bought with gems or picked for play, and a gift of gems.
class SkinsViewController : public CollectionController<SkinsView> {
 public:
  static constexpr std::string_view kLocked = "Locked";
  static constexpr std::string_view kOwned = "OWNED";
  static constexpr std::string_view kSelected = "SELECTED";
  static constexpr std::string_view kGemsPlacement = "MoreGems_Skins";
  static constexpr std::string_view kUnlockedSkinName = "UnlockedSkinName";
  static constexpr std::string_view kUnlockedSkinDescription = "UnlockedSkinDescription";

  engine::Ref<engine::Template> skinElementTemplate;
  engine::Ref<engine::ui::Sprite> lockedIcon;
  int characterIndex = 0;
  int skinIndex = -1;
  engine::Ref<SkinsConfig> skinsConfig;

  void Init() override;
  void ShowMenu();
  void PopulateSkins();
  void GrantReward();

  // What the grid, the buy and the character buttons do, for code that presses them.
  void OnSkinPressed(int position);
  void Buy() override;
  void PreviousCharacter();
  void NextCharacter();
  void MoreGems() override;

  // The previewed skin's model, while there is one.
  engine::GameObject* Preview() const { return preview_.Model(); }

  static void Describe(engine::TypeBuilder<SkinsViewController>& type);

 protected:
  void SubscribeToGameEvents() override;
  std::vector<std::string> IconPaths() const override;

 private:
  void OnShowSkinsMenu(const GameEvents::ShowSkinsMenu&);
  void SpawnPreview(const SkinsConfig::SkinData& skin);
  void StoreSelection();
  // Each button's locked, for-sale or owned look, the stored selection framed; leaves the grid
  // and the chosen position as they are.
  void RefreshStates();

  SkaterPreview preview_;
  GemGift gift_{kGemsPlacement, GemGift::ShowLogged::OnRequest};
};
