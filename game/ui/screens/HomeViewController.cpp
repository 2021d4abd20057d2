/*
 * Wires the home screen's widgets once in Init and then follows two records: ShowHome brings the
 * view back, ActivityStart takes it away. The start button only publishes ActivityStart; the
 * hiding is done by this class's own handler, so a start published elsewhere hides the screen too.
 * The skins and tricks buttons hide the view themselves after publishing. The level label and name
 * field are filled in Init alone, while the new-skin mark is also refreshed on each ShowHome.
 */
#include "game/ui/screens/HomeViewController.h"

#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/PrefsManager.h"
#include "game/ui/screens/UpgradeButton.h"
#include "game/util/FormatText.h"

using GameSystem::PrefsManager;

void HomeViewController::Describe(engine::TypeBuilder<HomeViewController>& type) {
  DescribeController<HomeViewController>(type);
}

void HomeViewController::Init() {
  UIController::Init();
  HomeView& home = RequiredView();
  home.Show();
  if (home.startBtn) {
    home.startBtn->onClick.AddListener([] { GameEvents::Publish(GameEvents::ActivityStart{}); });
  }
  if (home.skinsBtn) {
    home.skinsBtn->onClick.AddListener([this] {
      GameEvents::Publish(GameEvents::ShowSkinsMenu{});
      RequiredView().Hide();
    });
  }
  if (home.tricksBtn) {
    home.tricksBtn->onClick.AddListener([this] {
      GameEvents::Publish(GameEvents::ShowTricksMenu{});
      RequiredView().Hide();
    });
  }
  if (home.nameInput) {
    home.nameInput->onEndEdit.AddListener([this](const std::string& name) { OnNameEdited(name); });
  }
  if (home.rankingsBtn) {
    // The leaderboard slides over the home screen, which stays underneath.
    home.rankingsBtn->onClick.AddListener(
        [] { GameEvents::Publish(GameEvents::ShowLeaderboard{}); });
  }
  for (const engine::Ref<UpgradeButton>& upgrade : home.upgradeButtons) {
    if (!upgrade) continue;
    auto* widget = upgrade->GetComponent<engine::ui::Button>();
    if (widget == nullptr) continue;
    // The listener keeps a bare pointer; the Button it hangs on sits on the same object as its
    // target.
    UpgradeButton* target = upgrade.Get();
    widget->onClick.AddListener([target] { target->Upgrade(false); });
  }
  if (home.levelNumber) {
    // Names the level about to be played, one past those completed: with 4 completed the label
    // reads "Level: 5".
    home.levelNumber->text =
        QuillLibrary::FormatText(kLevelFormat, std::to_string(PrefsManager::LevelsCompleted() + 1));
  }
  if (home.nameInput) {
    const std::string stored = PrefsManager::PlayerName();
    // The default is only put in the field; this class stores a name in OnNameEdited alone.
    home.nameInput->SetText(stored.empty() ? std::string(kDefaultName) : stored);
  }
  RefreshNewSkin();
}

void HomeViewController::UpgradeAccuracy() {
  Upgrade(UpgradeConfig::UpgradeType::Accuracy);
}

// Reads the stored level and writes it back one higher, so a stored 3 becomes 4; no record is
// published.
void HomeViewController::Upgrade(UpgradeConfig::UpgradeType type) {
  const int level = PrefsManager::GetUpgradeLevel(type);
  // The most an int holds stays the most rather than wrapping to the lowest level there is.
  if (level == std::numeric_limits<int>::max()) return;
  PrefsManager::SetUpgradeLevel(type, level + 1);
}

void HomeViewController::SubscribeToGameEvents() {
  UIController::SubscribeToGameEvents();
  Listen(&HomeViewController::OnShowHome);
  Listen(&HomeViewController::OnActivityStart);
}

void HomeViewController::OnShowHome(const GameEvents::ShowHome&) {
  RequiredView().Show();
  // The mark may have changed in the prefs while the screen was hidden.
  RefreshNewSkin();
}

void HomeViewController::OnActivityStart(const GameEvents::ActivityStart&) {
  RequiredView().Hide();
}

// Stored before it is published, so a listener that reads the prefs finds the new name. An empty
// name is passed on as it is, and the next Init then shows kDefaultName.
void HomeViewController::OnNameEdited(const std::string& name) {
  PrefsManager::SetPlayerName(name);
  GameEvents::Publish(GameEvents::PlayerNameChanged{name});
}

void HomeViewController::RefreshNewSkin() {
  if (RequiredView().newSkin) RequiredView().newSkin->SetActive(PrefsManager::NewSkin());
}
