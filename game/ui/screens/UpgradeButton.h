#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/serial/Color.h"
#include "game/core/GameEvents.h"
#include "game/skaters/UpgradeConfig.h"

namespace engine {
class ParticleSystem;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

// Sells the next level of one upgrade for gems; after a number of taps the next one plays a
// rewarded video instead and grants the level for free. At the top level it reads "MAX" and
// takes no more payments.
class UpgradeButton : public engine::Component {
 public:
  static constexpr std::string_view kLevelFormat = "LVL {0}";
  static constexpr std::string_view kMaxText = "MAX";
  static constexpr std::string_view kPlacementFormat = "{0} Upgrade";
  static constexpr std::string_view kLerpLog = "Started Lerping Color!!!!";
  static constexpr float kFlashSeconds = 0.15f;

  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::ui::Text> txtCost;
  engine::Ref<engine::ui::Image> iconGem;
  engine::Ref<engine::ui::Image> iconAD;
  engine::Ref<engine::ui::Image> upgradeIcon;
  engine::Ref<engine::ParticleSystem> upgradeVFX;
  engine::Color upgradeColor;
  int32_t amountForAd = 3;
  UpgradeConfig::UpgradeType upgradeType = UpgradeConfig::UpgradeType::None;

  engine::ui::Text* TxtCost() const { return txtCost.Get(); }
  engine::ui::Text* TxtLevel() const { return txtLevel.Get(); }
  int32_t Level() const { return level; }
  int32_t Cost() const { return cost; }
  bool WatchAd() const { return watchAd; }
  int32_t AdCount() const { return adCount; }
  bool AtTopLevel() const;

  void OnFirstFrame() override;

  void Upgrade(bool free);
  // The price of the next level after lvl, added to the current price.
  int32_t CalculateCost(int32_t lvl) const;

  static void Describe(engine::TypeBuilder<UpgradeButton>& type);

 private:
  void Create();
  void SetLevel(int32_t value);
  void SetCost(int64_t value);
  void CheckForAd();
  void ShowRewardedAD();
  void RefreshInteractable(int64_t balance);
  const UpgradeConfig::UpgradeCost& Costs() const;
  engine::Routine LerpColor();
  engine::Routine InteractableNextFrame();

  int32_t level = 1;
  int32_t cost = 0;
  const UpgradeConfig* upgradeConfig = nullptr;
  engine::Ref<engine::ui::Button> button;
  bool canUpgrade = true;
  bool watchAd = false;
  int32_t adCount = 0;
};
