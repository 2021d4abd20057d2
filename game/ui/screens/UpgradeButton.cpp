/*
 * Runs one upgrade's shop button from the stored level to the purchase. The first frame loads the
 * configuration, rebuilds level and price, then sets the icons and whether the button can be
 * pressed; later wallet updates redo only that last part. Upgrade either sells for gems or, while
 * watchAd is set, requests a video whose reward callback enters Upgrade again with free set. The
 * price is a running value, each one worked out from the one before, so level and cost have to
 * advance together.
 */
#include "game/ui/screens/UpgradeButton.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/store/Store.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/skaters/Vibrations.h"
#include "game/ui/screens/RewardedVideo.h"
#include "game/util/EnumMembers.h"
#include "game/util/FormatText.h"

using GameSystem::PrefsManager;

namespace {

// Without a wallet the balance counts as 0, so only a price of 0 or a waiting video leaves the
// button usable.
int64_t Balance() {
  const Wallet* wallet = Wallet::Instance();
  return wallet != nullptr ? wallet->Balance() : 0;
}

void SetShown(const engine::Ref<engine::ui::Image>& image, bool shown) {
  if (image) image->gameObject()->SetActive(shown);
}

engine::Color Blend(const engine::Color& from, const engine::Color& to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

}  // namespace

void UpgradeButton::Describe(engine::TypeBuilder<UpgradeButton>& type) {
  type.Field("txtLevel", &UpgradeButton::txtLevel);
  type.Field("txtCost", &UpgradeButton::txtCost);
  type.Field("iconGem", &UpgradeButton::iconGem);
  type.Field("iconAD", &UpgradeButton::iconAD);
  type.Field("upgradeIcon", &UpgradeButton::upgradeIcon);
  type.Field("upgradeVFX", &UpgradeButton::upgradeVFX);
  type.Field("upgradeColor", &UpgradeButton::upgradeColor);
  type.Field("amountForAd", &UpgradeButton::amountForAd);
  type.Field("upgradeType", &UpgradeButton::upgradeType);
}

void UpgradeButton::OnFirstFrame() {
  // The configuration and the bus come up in the game manager's creation step, which may run
  // after this object's: the button sets itself up on its first frame instead.
  Create();
  // Runs after Create, which supplies the configuration AtTopLevel reads, and before the refresh,
  // which reads the watchAd set here. At the top level it also replaces the price Create wrote
  // with the MAX text.
  CheckForAd();
  RefreshInteractable(Balance());
}

void UpgradeButton::Create() {
  upgradeConfig = &ConfigLibrary::RequireConfig<UpgradeConfig>("UpgradeButton");
  button = GetComponent<engine::ui::Button>();
  Costs();  // a type without prices is a content error, named at once
  SetLevel(PrefsManager::GetUpgradeLevel(upgradeType));
  cost = 0;
  // CalculateCost adds to the current cost, so the price is rebuilt from 0 one level at a time and
  // in order: a stored level of 3 takes the steps 1, 2 and 3. Upgrade later continues with step 4,
  // so a reload arrives at the same price.
  for (int32_t lvl = 1; lvl <= level; ++lvl)
    SetCost(CalculateCost(lvl));
  GameEvents::Receive<GameEvents::UpdatedWallet>()
      .DelayFrame(1)
      .Subscribe(
          [this](const GameEvents::UpdatedWallet& update) { RefreshInteractable(update.Balance); })
      .AddTo(*gameObject());
}

bool UpgradeButton::AtTopLevel() const {
  return upgradeConfig != nullptr && level >= upgradeConfig->MAXLevels();
}

// Needs upgradeConfig, so Create must have run first.
const UpgradeConfig::UpgradeCost& UpgradeButton::Costs() const {
  const UpgradeConfig::UpgradeCost* entry = upgradeConfig->FindUpgradeCost(upgradeType);
  if (entry == nullptr) {
    throw std::runtime_error("UpgradeButton: the upgrade configuration has no prices for " +
                             QuillLibrary::EnumName(upgradeType));
  }
  return *entry;
}

int32_t UpgradeButton::CalculateCost(int32_t lvl) const {
  return UpgradeConfig::CalculateCost(Costs(), cost, lvl);
}

void UpgradeButton::SetLevel(int32_t value) {
  // A stored level above the configured top is pulled down to it: 12 with a top of 10 becomes 10.
  level = std::clamp(value, 0, upgradeConfig->MAXLevels());
  if (txtLevel) txtLevel->text = QuillLibrary::FormatText(kLevelFormat, std::to_string(level));
}

void UpgradeButton::SetCost(int64_t value) {
  cost = static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
  if (txtCost) txtCost->text = std::to_string(cost);
}

void UpgradeButton::RefreshInteractable(int64_t balance) {
  if (!button) return;
  // At the top there is nothing left to sell: the level never passes the top, so a payment
  // there would take gems for nothing.
  button->SetInteractable(!AtTopLevel() && (balance >= cost || watchAd));
}

void UpgradeButton::CheckForAd() {
  if (AtTopLevel()) {
    watchAd = false;
    SetShown(iconGem, false);
    SetShown(iconAD, false);
    if (txtCost) {
      txtCost->gameObject()->SetActive(true);
      txtCost->text = std::string(kMaxText);
    }
    return;
  }
  // With amountForAd at 3, the third counted tap brings up the video offer if it also buys a
  // level. A refused tap is counted too, but returns before this check, so the offer then waits
  // for the next sale.
  const bool video = adCount >= amountForAd;
  SetShown(iconGem, !video);
  if (txtCost) txtCost->gameObject()->SetActive(!video);
  SetShown(iconAD, video);
  // Only set here, not cleared: starting the video puts adCount back to 0, yet the offer must
  // stand until the reward arrives.
  if (video) watchAd = true;
}

void UpgradeButton::Upgrade(bool free) {
  if (upgradeConfig == nullptr || AtTopLevel()) return;
  if (watchAd) {
    adCount = 0;
    ShowRewardedAD();
    return;
  }
  ++adCount;
  if ((Balance() < cost && !free) || !canUpgrade) return;
  {
    // The gems and the level they buy are one moment of the save: a kill in between must not
    // keep the one without the other.
    engine::Store::Batch purchase(PrefsManager::Store());
    // Charges the price shown before this sale, so it has to come before SetCost moves cost on to
    // the next level's price.
    if (!free) GameEvents::Publish(GameEvents::AddToWallet{-cost});
    SetLevel(level + 1);
    PrefsManager::SetUpgradeLevel(upgradeType, level);
  }
  // Reads the new level and the old cost. It also writes the price text, so it must precede
  // CheckForAd, which puts the MAX text over it at the top.
  SetCost(CalculateCost(level));
  Vibrations::LightVibration();
  if (upgradeVFX) upgradeVFX->Play();
  if (upgradeIcon) StartRoutine(LerpColor());
  // A free level takes no gems and so publishes no wallet change to refresh the button; this
  // routine does it instead.
  if (free) StartRoutine(InteractableNextFrame());
  CheckForAd();
  // The wallet subscription answers a frame late; at the top the button is switched off at once.
  if (AtTopLevel()) RefreshInteractable(Balance());
  // Blocks further sales until the punch animation completes and its callback sets the flag again.
  canUpgrade = false;
  engine::tween::PunchScale(*transform(), glm::vec3(0.2f), 0.2f, 10, 1.0f)
      .OnComplete([this] { canUpgrade = true; })
      .SetLink(*gameObject());
}

engine::Routine UpgradeButton::InteractableNextFrame() {
  co_await engine::NextFrame();
  if (button) button->SetInteractable(!AtTopLevel() && Balance() >= cost);
}

// Fades the icon to upgradeColor and then to a default-constructed Color, each taking about
// kFlashSeconds.
engine::Routine UpgradeButton::LerpColor() {
  engine::Log::Info(kLerpLog, this);
  for (const engine::Color& target : {upgradeColor, engine::Color{}}) {
    float elapsed = 0.0f;
    while (elapsed <= kFlashSeconds) {
      elapsed += engine::Time::DeltaTime();
      const float t = std::clamp(elapsed / kFlashSeconds, 0.0f, 1.0f);
      // Blends from the colour already reached, not from the starting one, so the fade runs ahead
      // of a linear one: with t at 1/3, 2/3 and 1, the distance left is 2/3, 2/9 and 0. The last
      // pass has elapsed beyond the limit and t clamped to 1, so the target is met exactly.
      if (upgradeIcon) upgradeIcon->color = Blend(upgradeIcon->color, target, t);
      co_await engine::NextFrame();
    }
  }
}

void UpgradeButton::ShowRewardedAD() {
  const std::string placement =
      QuillLibrary::FormatText(kPlacementFormat, QuillLibrary::EnumName(upgradeType));
  std::shared_ptr<kits::AdRequest> request = RewardedVideo::Request(placement, level);
  // The video may outlive the screen (a scene reload under it): the grant goes to this button
  // only while it is there.
  request->rewardReceived.Add(
      [self = engine::Ref<UpgradeButton>(this)](const std::string&, const kits::AdReward&) {
        if (!self) return;
        // Must be cleared before Upgrade, which would otherwise take its video branch again
        // instead of granting the level.
        self->watchAd = false;
        self->Upgrade(true);
      });
  RewardedVideo::Start(request);
}
