/*
 * Runs the tricks menu from opening to purchase. The ShowTricksMenu event leads to ShowMenu, which
 * resolves the config, spawns the selected skin as a preview and then fills the grid, a step that
 * does nothing without a config. A press on a grid button plays the trick on the preview and
 * records its position, which Buy reads later. RefreshStates redraws the buttons after each of
 * these steps, from the tricks' own state and shownTrick_.
 */
#include "game/ui/collections/TricksViewController.h"

#include <algorithm>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/skaters/Player.h"
#include "game/ui/collections/SkinsConfig.h"
#include "game/ui/collections/TrickElement.h"
#include "game/util/EnumMembers.h"
#include "kits/core/KitHost.h"
#include "kits/publisher/PublisherKit.h"

using GameSystem::PrefsManager;

void TricksViewController::Describe(engine::TypeBuilder<TricksViewController>& type) {
  DescribeController<TricksViewController>(type);
  type.Field("trickElementTemplate", &TricksViewController::trickElementTemplate);
  type.Field("tricksConfig", &TricksViewController::tricksConfig);
}

std::vector<std::string> TricksViewController::IconPaths() const {
  // Works before ShowMenu has filled tricksConfig: the lookup used here may return null, which
  // gives an empty list, where ShowMenu requires the config.
  const TricksConfig* config =
      tricksConfig ? tricksConfig.Get() : ConfigLibrary::GetConfigByType<TricksConfig>();
  std::vector<std::string> paths;
  if (config == nullptr) return paths;
  for (int i = 0; i < config->Count(); ++i) {
    // Both icons are listed because PopulateTricks picks one by availability at the time it runs.
    // Three tricks give six paths.
    paths.push_back(config->GetTrick(i).unlockedIcon);
    paths.push_back(config->GetTrick(i).lockedIcon);
  }
  return paths;
}

void TricksViewController::SubscribeToGameEvents() {
  CollectionController::SubscribeToGameEvents();
  Listen(&TricksViewController::OnShowTricksMenu);
}

void TricksViewController::OnShowTricksMenu(const GameEvents::ShowTricksMenu&) {
  ShowMenu();
}

void TricksViewController::ShowMenu() {
  if (!tricksConfig) {
    tricksConfig.Reset(&ConfigLibrary::RequireConfig<TricksConfig>("the tricks menu"));
  }
  TricksView& tricks = RequiredView();
  tricks.Show();
  GemGift::RefreshAdIcon(tricks.AdIcon());
  ShowBalance();
  // Rebuilt at every opening: a skin picked in the skins menu meanwhile shows here.
  SpawnPreview();
  // Must precede PopulateTricks, which ends in RefreshStates: a leftover 2 would frame the third
  // button while the new model idles.
  shownTrick_ = -1;
  PopulateTricks();
}

void TricksViewController::SpawnPreview() {
  const SkinsConfig& skins = ConfigLibrary::RequireConfig<SkinsConfig>("the tricks menu");
  const int character = PrefsManager::SelectedCharacterIndex();
  const int skin = PrefsManager::SelectedSkinIndex();
  // The character is range-checked before GetCharacter is called with it. With 3 characters, a
  // stored 3 fails the second test and the skin is never looked up.
  const bool stored = character >= 0 && character < skins.CharactersCount() && skin >= 0 &&
                      skin < skins.GetCharacter(character).Count();
  if (!stored) {
    engine::Log::Error("the stored skin selection (" + std::to_string(character) + ", " +
                           std::to_string(skin) + ") is not in the catalogue; previewing skin 0",
                       this);
  }
  const SkinsConfig::SkinData& shown =
      stored ? skins.GetCharacter(character).GetSkin(skin) : skins.GetCharacter(0).GetSkin(0);
  TricksView& tricks = RequiredView();
  engine::GameObject* model = preview_.Show(
      shown, tricks.spawnLocation ? tricks.spawnLocation->transform() : nullptr, *this);
  // Cleared when no model came up, so OnTrickPressed skips the animation but still selects the
  // trick.
  spawned.Reset(model != nullptr ? model->GetComponent<Player>() : nullptr);
  // The menu's own way out of the pose into each trick and back.
  if (auto* animator =
          model != nullptr ? model->GetComponentInChildren<engine::Animator>(true) : nullptr) {
    animator->SetBool(kTrickMenu, true);
  }
  if (tricks.selectedSkinName) tricks.selectedSkinName->text = shown.DisplayName();
  if (tricks.selectedSkinDescription) tricks.selectedSkinDescription->text = shown.description;
}

void TricksViewController::PopulateTricks() {
  TricksView& tricks = RequiredView();
  if (!tricks.tricksHolder || !tricksConfig) return;
  engine::GameObject& holder = *tricks.tricksHolder;
  for (int i = 0; i < tricksConfig->Count(); ++i) {
    // The position is captured by value, so each button keeps reporting its own index after the
    // loop has moved on.
    auto* element = GridElement<TrickElement>(holder, i, trickElementTemplate,
                                              [this, i] { OnTrickPressed(i); });
    // A grid that cannot be made whole stops short rather than misplace a position.
    if (element == nullptr) return;
    element->gameObject()->SetActive(true);
    const TricksConfig::TrickData& trick = tricksConfig->GetTrick(i);
    // Name and picture follow availability, not ownership: a trick still for sale already shows
    // its real name and unlockedIcon.
    const bool available = trick.IsAvailable();
    element->UpdateData(available ? trick.name : std::string(kLocked),
                        engine::Resources::Load<engine::ui::Sprite>(available ? trick.unlockedIcon
                                                                              : trick.lockedIcon)
                            .Get());
  }
  HideFrom(holder, tricksConfig->Count());
  RefreshStates();
}

void TricksViewController::RefreshStates() {
  TricksView& tricks = RequiredView();
  if (!tricks.tricksHolder || !tricksConfig) return;
  engine::GameObject& holder = *tricks.tricksHolder;
  // The grid can hold fewer buttons than there are tricks when PopulateTricks stopped short: 8
  // tricks and 5 children refresh 5.
  const int count = std::min(tricksConfig->Count(), static_cast<int>(holder.ChildCount()));
  for (int i = 0; i < count; ++i) {
    auto* element = holder.Child(static_cast<size_t>(i))->GetComponent<TrickElement>();
    if (element == nullptr) continue;
    const TricksConfig::TrickData& trick = tricksConfig->GetTrick(i);
    // Availability is tested first, so a trick that is unlocked but not available still shows as
    // Locked.
    const SkinElement::State state = !trick.IsAvailable() ? SkinElement::State::Locked
                                     : trick.IsUnlocked() ? SkinElement::State::Owned
                                                          : SkinElement::State::ForSale;
    // While shownTrick_ is -1 no position matches it, so no button is framed.
    element->ShowState(state, i == shownTrick_, trick.price, kOwned, kOwned);
  }
}

void TricksViewController::OnTrickPressed(int position) {
  if (!tricksConfig) return;
  // The position is used as given, so a caller must pass 0 to Count() - 1.
  const TricksConfig::TrickData& trick = tricksConfig->GetTrick(position);
  // An unavailable trick changes nothing: the earlier selection, its price and its frame all stay.
  if (!trick.IsAvailable()) return;
  // Played before ownership is looked at, so a trick can be watched before it is bought.
  if (spawned && spawned->Anim() != nullptr) spawned->Anim()->SetTrigger(trick.animatorTrigger);
  if (trick.IsUnlocked()) {
    ShowPurchase(true);
  } else {
    if (RequiredView().price) RequiredView().price->text = std::to_string(trick.price);
    ShowPurchase(false);
  }
  // Buy acts on trickIndex and RefreshStates frames shownTrick_, so both are set before the
  // refresh.
  trickIndex = position;
  shownTrick_ = position;
  RefreshStates();
}

void TricksViewController::Buy() {
  if (!tricksConfig || trickIndex < 0 || trickIndex >= tricksConfig->Count()) return;
  const TricksConfig::TrickData& trick = tricksConfig->GetTrick(trickIndex);
  // A balance equal to the price is enough: at a price of 500, 500 buys and 499 returns without a
  // change.
  if (Balance() < trick.price) return;
  {
    // What is bought and what it costs are one moment of the save.
    engine::Store::Batch purchase(PrefsManager::Store());
    trick.Unlock();
    // Spending is a negative addition: a price of 500 publishes -500.
    GameEvents::Publish(GameEvents::AddToWallet{-trick.price});
  }
  ShowPurchase(true);
  // Runs after Unlock, because the button's Owned look comes from IsUnlocked.
  RefreshStates();
  kits::KitHost::Require().Publisher().ContentUnlocked(
      kits::Parameters{{std::string(kUnlockedTrickName), trick.name},
                       {std::string(kUnlockedTrickType), QuillLibrary::EnumName(trick.type)}});
}

void TricksViewController::MoreGems() {
  // The callback may run after this controller is gone, so it holds a Ref and tests it instead of
  // capturing this.
  const engine::Ref<TricksViewController> self(this);
  gift_.Offer(RequiredView().MoreGems(), [self] {
    if (self) self->GrantReward();
  });
}

void TricksViewController::GrantReward() {
  gift_.Grant(RequiredView().MoreGems(), RequiredView().AdIcon());
}
