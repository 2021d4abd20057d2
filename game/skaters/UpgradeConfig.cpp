/*
 * Prices upgrades from a table of cost entries that the Describe functions bind by field name.
 * CostAtLevel finds the type's entry once, then passes each level's result back into CalculateCost
 * as the previous cost, so a price is a running sum over the levels below it. Nothing is cached,
 * so the work grows with the level.
 */
#include "game/skaters/UpgradeConfig.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/serial/TypeBuilder.h"

void UpgradeConfig::UpgradeCost::Describe(engine::TypeBuilder<UpgradeCost>& type) {
  type.Field("type", &UpgradeCost::type);
  type.Field("baseCost", &UpgradeCost::baseCost);
  type.Field("multiplier", &UpgradeCost::multiplier);
}

void UpgradeConfig::Describe(engine::TypeBuilder<UpgradeConfig>& type) {
  type.Field("maxLevels", &UpgradeConfig::maxLevels);
  type.Field("rewardedAdUpgradeInterval", &UpgradeConfig::rewardedAdUpgradeInterval);
  type.Field("upgradeCosts", &UpgradeConfig::upgradeCosts);
  type.Field("accuracy", &UpgradeConfig::accuracy);
  type.Field("blueGemPct", &UpgradeConfig::blueGemPct);
  type.Field("goldGemPct", &UpgradeConfig::goldGemPct);
  type.Field("offlineEarnings", &UpgradeConfig::offlineEarnings);
}

const UpgradeConfig::UpgradeCost* UpgradeConfig::FindUpgradeCost(UpgradeType type) const {
  for (const UpgradeCost& entry : upgradeCosts) {
    if (entry.type == type) return &entry;
  }
  return nullptr;
}

int UpgradeConfig::CalculateCost(const UpgradeCost& entry, int previousCost, int level) {
  constexpr int64_t kHighest = std::numeric_limits<int>::max();
  // Level 1 ignores previousCost and the multiplier, and a negative base cost becomes 0.
  if (level <= 1) return std::clamp<int64_t>(entry.baseCost, 0, kHighest);
  // The product is formed in whole numbers and only then scaled, as the prices were tuned.
  const auto product = static_cast<float>(static_cast<int64_t>(entry.baseCost) * level);
  // rint rounds halves to the even neighbour in the default rounding mode.
  const double rounded = std::rint(static_cast<double>(product * entry.multiplier));
  // Cuts the increase down to a multiple of 5. With baseCost 25, multiplier 0.5 and level 3, 37.5
  // rounds to 38 and the step is 35; level 2 cost 50, so level 3 costs 85.
  const double step = std::trunc(static_cast<float>(rounded) / 5.0f) * 5.0;
  // A multiplier that is not a number adds nothing rather than an undefined price.
  const double cost = static_cast<double>(previousCost) + (std::isfinite(step) ? step : 0.0);
  // The clamp comes before the cast because converting an out-of-range double to int is undefined.
  return static_cast<int>(std::clamp(cost, 0.0, static_cast<double>(kHighest)));
}

int UpgradeConfig::CostAtLevel(UpgradeType type, int level) const {
  const UpgradeCost* entry = FindUpgradeCost(type);
  if (entry == nullptr) {
    throw std::invalid_argument("UpgradeConfig \"" + Name() + "\" has no upgradeCosts entry for " +
                                QuillLibrary::EnumName(type));
  }
  int cost = 0;
  // A level of 0 or less still runs one pass and gives the level 1 price.
  for (int l = 1; l <= std::max(level, 1); ++l)
    cost = CalculateCost(*entry, cost, l);
  return cost;
}
