#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "game/util/EnumMembers.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// The upgrade tracks: how many levels, what each level costs, and what a level is worth.
class UpgradeConfig : public engine::Object {
 public:
  enum class UpgradeType : int32_t { None = 0, Accuracy = 1, GemValue = 2, OfflineEarnings = 3 };

  struct UpgradeCost {
    UpgradeType type = UpgradeType::None;
    int baseCost = 0;
    float multiplier = 0.0f;
    static void Describe(engine::TypeBuilder<UpgradeCost>& type);
  };

  int MAXLevels() const { return maxLevels; }
  int RewardedAdUpgradeInterval() const { return rewardedAdUpgradeInterval; }
  const std::vector<UpgradeCost>& UpgradeCosts() const { return upgradeCosts; }
  float Accuracy() const { return accuracy; }
  float BlueGemPct() const { return blueGemPct; }
  float GoldGemPct() const { return goldGemPct; }
  float OfflineEarnings() const { return offlineEarnings; }

  // The first cost entry of the type, or nullptr when the type has none.
  const UpgradeCost* FindUpgradeCost(UpgradeType type) const;

  // The price of `level` given the price of the level before it: the base cost for level 1
  // (and below); otherwise the previous price plus 5 * trunc(R / 5), R being multiplier *
  // (baseCost * level) rounded to the nearest integer, halves to even. Held to
  // [0, 2147483647] as the upgrade buttons show it.
  static int CalculateCost(const UpgradeCost& entry, int previousCost, int level);
  // The price a button at `level` shows: CalculateCost applied for 1 … level in turn. A type
  // without a cost entry cannot be priced: that is a content error and fails naming the type.
  int CostAtLevel(UpgradeType type, int level) const;

  static void Describe(engine::TypeBuilder<UpgradeConfig>& type);

 private:
  int maxLevels = 20;
  int rewardedAdUpgradeInterval = 3;
  std::vector<UpgradeCost> upgradeCosts;
  float accuracy = 0.0f;
  float blueGemPct = 0.0f;
  float goldGemPct = 0.0f;
  float offlineEarnings = 0.1f;
};

template <>
struct QuillLibrary::EnumMembers<UpgradeConfig::UpgradeType> {
  using E = UpgradeConfig::UpgradeType;
  static constexpr std::array<std::pair<const char*, E>, 4> kMembers{
      {{"None", E::None},
       {"Accuracy", E::Accuracy},
       {"GemValue", E::GemValue},
       {"OfflineEarnings", E::OfflineEarnings}}};
};
