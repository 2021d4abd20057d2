/*
 * Drives the skins menu. Opening it loads the stored selection, shows that skin's model and fills
 * the grid with one character's skins. A press previews a skin and either selects it, if owned, or
 * puts up its price for Buy, which unlocks and selects it in one step. characterIndex is the
 * character being browsed and skinIndex the button pressed in its grid, both separate from the
 * stored selection until StoreSelection writes them.
 */
#include "game/ui/collections/SkinsViewController.h"

#include <algorithm>
#include <charconv>
#include <string>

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
#include "game/ui/collections/SkinElement.h"
#include "kits/core/KitHost.h"
#include "kits/publisher/PublisherKit.h"

using GameSystem::PrefsManager;

void SkinsViewController::Describe(engine::TypeBuilder<SkinsViewController>& type) {
  DescribeController<SkinsViewController>(type);
  type.Field("skinElementTemplate", &SkinsViewController::skinElementTemplate);
  type.Field("lockedIcon", &SkinsViewController::lockedIcon);
  type.Field("skinsConfig", &SkinsViewController::skinsConfig);
}

void SkinsViewController::Init() {
  CollectionController::Init();
  SkinsView& skins = RequiredView();
  if (skins.prevChar) skins.prevChar->onClick.AddListener([this] { PreviousCharacter(); });
  if (skins.nextChar) skins.nextChar->onClick.AddListener([this] { NextCharacter(); });
}

std::vector<std::string> SkinsViewController::IconPaths() const {
  // Does not count on ShowMenu having set skinsConfig: it looks the config up itself, and gives an
  // empty list when there is none. Icons of locked skins are listed too.
  const SkinsConfig* config =
      skinsConfig ? skinsConfig.Get() : ConfigLibrary::GetConfigByType<SkinsConfig>();
  std::vector<std::string> paths;
  if (config == nullptr) return paths;
  for (int c = 0; c < config->CharactersCount(); ++c) {
    const SkinsConfig::Person& character = config->GetCharacter(c);
    for (int s = 0; s < character.Count(); ++s)
      paths.push_back(character.GetSkin(s).icon);
  }
  return paths;
}

void SkinsViewController::SubscribeToGameEvents() {
  CollectionController::SubscribeToGameEvents();
  Listen(&SkinsViewController::OnShowSkinsMenu);
}

void SkinsViewController::OnShowSkinsMenu(const GameEvents::ShowSkinsMenu&) {
  ShowMenu();
}

void SkinsViewController::ShowMenu() {
  // Opening the menu counts as having seen the new skin, so the flag raised by a declined offer
  // goes down.
  PrefsManager::SetNewSkin(false);
  if (!skinsConfig) skinsConfig.Reset(&ConfigLibrary::RequireConfig<SkinsConfig>("the skins menu"));
  SkinsView& skins = RequiredView();
  skins.Show();
  GemGift::RefreshAdIcon(skins.AdIcon());
  ShowBalance();
  characterIndex = PrefsManager::SelectedCharacterIndex();
  skinIndex = PrefsManager::SelectedSkinIndex();
  const SkinsConfig& config = *skinsConfig;
  // A selection the catalogue no longer has (a character taken out) is shown as the first
  // skin, and left stored as it is.
  if (characterIndex < 0 || characterIndex >= config.CharactersCount() || skinIndex < 0 ||
      skinIndex >= config.GetCharacter(characterIndex).Count()) {
    engine::Log::Error("the stored skin selection (" + std::to_string(characterIndex) + ", " +
                           std::to_string(skinIndex) + ") is not in the catalogue; showing skin 0",
                       this);
    characterIndex = 0;
    skinIndex = 0;
  }
  // Reopened in the same scene, the model on show keeps its skin and the texts theirs.
  if (preview_.Model() != nullptr) {
    preview_.Replay(*this);
  } else {
    SpawnPreview(config.GetCharacter(characterIndex).GetSkin(skinIndex));
  }
  // Comes last because it sets skinIndex to -1, and the preview above still needs the selected
  // position.
  PopulateSkins();
}

void SkinsViewController::PopulateSkins() {
  // -1 means nothing has been pressed in this grid yet. Buy then refuses, and a press on any
  // available skin, even the one already selected, counts as a new choice.
  skinIndex = -1;
  SkinsView& skins = RequiredView();
  if (!skins.skinsHolder || !skinsConfig) return;
  engine::GameObject& holder = *skins.skinsHolder;
  const SkinsConfig::Person& character = skinsConfig->GetCharacter(characterIndex);
  for (int i = 0; i < character.Count(); ++i) {
    // The position i ties three things together: the skin, the press handler, which captures it by
    // value, and the child that RefreshStates looks up later.
    auto* element =
        GridElement<SkinElement>(holder, i, skinElementTemplate, [this, i] { OnSkinPressed(i); });
    // A grid that cannot be made whole stops short rather than misplace a position.
    if (element == nullptr) return;
    element->gameObject()->SetActive(true);
    const SkinsConfig::SkinData& skin = character.GetSkin(i);
    if (skin.IsAvailable()) {
      element->UpdateData(skin.DisplayName(),
                          engine::Resources::Load<engine::ui::Sprite>(skin.icon).Get());
    } else {
      element->UpdateData(std::string(kLocked), lockedIcon.Get());
    }
  }
  // The holder may still have buttons from a character with more skins: going from 6 skins to 4,
  // positions 4 and 5 are hidden.
  HideFrom(holder, character.Count());
  RefreshStates();
}

void SkinsViewController::RefreshStates() {
  SkinsView& skins = RequiredView();
  if (!skins.skinsHolder || !skinsConfig) return;
  engine::GameObject& holder = *skins.skinsHolder;
  const SkinsConfig::Person& character = skinsConfig->GetCharacter(characterIndex);
  // The character has to match as well as the skin. With (0, 2) stored, browsing character 1 must
  // not frame its own skin 2.
  const bool selectedCharacter = PrefsManager::SelectedCharacterIndex() == characterIndex;
  const int selectedSkin = PrefsManager::SelectedSkinIndex();
  // The holder can have more children than this character has skins, or fewer if PopulateSkins
  // stopped short. The smaller count keeps both lookups in range.
  const int count = std::min(character.Count(), static_cast<int>(holder.ChildCount()));
  for (int i = 0; i < count; ++i) {
    auto* element = holder.Child(static_cast<size_t>(i))->GetComponent<SkinElement>();
    if (element == nullptr) continue;
    const SkinsConfig::SkinData& skin = character.GetSkin(i);
    // Stored 0 gives Locked, 2 gives Owned and 1 gives ForSale. Availability is tested first
    // because "not unlocked" alone would also cover locked skins.
    const SkinElement::State state = !skin.IsAvailable() ? SkinElement::State::Locked
                                     : skin.IsUnlocked() ? SkinElement::State::Owned
                                                         : SkinElement::State::ForSale;
    element->ShowState(state, selectedCharacter && selectedSkin == i, skin.price, kOwned,
                       kSelected);
  }
}

void SkinsViewController::OnSkinPressed(int position) {
  if (!skinsConfig) return;
  const SkinsConfig::SkinData& skin = skinsConfig->GetCharacter(characterIndex).GetSkin(position);
  // A locked skin cannot be previewed, and a second press on the chosen one would only spawn the
  // same model again.
  if (!skin.IsAvailable() || position == skinIndex) return;
  skinIndex = position;
  SpawnPreview(skin);
  if (!skin.IsUnlocked()) {
    // Buy reads the amount back from this label, so it must hold the bare number and nothing else.
    if (RequiredView().price) RequiredView().price->text = std::to_string(skin.price);
    ShowPurchase(false);
    return;
  }
  ShowPurchase(true);
  // Already the stored selection, so there is nothing to save and no PlayerSkinChanged to send.
  if (PrefsManager::SelectedCharacterIndex() == characterIndex &&
      PrefsManager::SelectedSkinIndex() == position) {
    return;
  }
  StoreSelection();
  RefreshStates();
}

void SkinsViewController::Buy() {
  SkinsView& skins = RequiredView();
  if (!skins.price || !skinsConfig) return;
  const std::string& text = skins.price->text;
  int price = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), price);
  // The whole label must be a number: "250" is accepted, while "250 gems" stops at the space,
  // short of the end, and buys nothing.
  if (error != std::errc() || end != text.data() + text.size()) return;
  // A balance equal to the price is enough: 250 gems buy a skin priced 250.
  if (skinIndex == -1 || Balance() < price) return;
  const SkinsConfig::SkinData& skin = skinsConfig->GetCharacter(characterIndex).GetSkin(skinIndex);
  {
    // What is bought, that it is worn from now on, and what it costs are one moment of the save.
    engine::Store::Batch purchase(PrefsManager::Store());
    skin.Unlock();
    StoreSelection();
    GameEvents::Publish(GameEvents::AddToWallet{-price});
  }
  ShowPurchase(true);
  // Runs after the unlock and the new selection are stored, so the bought button changes from its
  // price to selected and the earlier selection loses its frame.
  RefreshStates();
  kits::KitHost::Require().Publisher().ContentUnlocked(
      kits::Parameters{{std::string(kUnlockedSkinName), skin.name},
                       {std::string(kUnlockedSkinDescription), skin.description}});
}

void SkinsViewController::PreviousCharacter() {
  if (!skinsConfig || skinsConfig->CharactersCount() == 0) return;
  const int count = skinsConfig->CharactersCount();
  // In C++, -1 % 5 is -1, so count is added before the second remainder: with 5 characters,
  // stepping back from 0 gives -1, then 4, and from 3 gives 2, then 7, then 2.
  characterIndex = ((characterIndex - 1) % count + count) % count;
  PopulateSkins();
}

// Wraps from the last character to the first. Stepping either way changes only the grid: the model
// and its texts stay on the skin last previewed until a button is pressed, and the stored
// selection is not touched.
void SkinsViewController::NextCharacter() {
  if (!skinsConfig || skinsConfig->CharactersCount() == 0) return;
  characterIndex = (characterIndex + 1) % skinsConfig->CharactersCount();
  PopulateSkins();
}

void SkinsViewController::MoreGems() {
  // The callback holds a Ref and tests it, so a gift that arrives after this controller is gone
  // does nothing.
  const engine::Ref<SkinsViewController> self(this);
  gift_.Offer(RequiredView().MoreGems(), [self] {
    if (self) self->GrantReward();
  });
}

void SkinsViewController::GrantReward() {
  gift_.Grant(RequiredView().MoreGems(), RequiredView().AdIcon());
}

// The spawn point and both texts are optional. Without a spawn point, the preview is handed a null
// transform.
void SkinsViewController::SpawnPreview(const SkinsConfig::SkinData& skin) {
  SkinsView& skins = RequiredView();
  preview_.Show(skin, skins.spawnLocation ? skins.spawnLocation->transform() : nullptr, *this);
  if (skins.selectedSkinName) skins.selectedSkinName->text = skin.DisplayName();
  if (skins.selectedSkinDescription) skins.selectedSkinDescription->text = skin.description;
}

// The event goes out last, so listeners that read the preferences find the new pair. skinIndex
// must not be -1 here: OnSkinPressed has just set it, and Buy has already turned -1 away.
void SkinsViewController::StoreSelection() {
  PrefsManager::SetSelectedSkinIndex(skinIndex);
  PrefsManager::SetSelectedCharacterIndex(characterIndex);
  GameEvents::Publish(GameEvents::PlayerSkinChanged{});
}
