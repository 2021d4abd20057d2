/*
 * Checks the upgrade prices twice: the formula against hand-worked tables, then the real
 * configuration assets against limits on what a player can afford. CalculateCost builds on the
 * price of the level before it, so the table test feeds each result into the next call. The
 * content tests need the engine's types registered and the content root set before they load
 * anything, which their fixture takes care of.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/serial/Resources.h"
#include "game/skaters/GameplayConfig.h"
#include "game/skaters/UpgradeConfig.h"
#include "game/testkit/GameTestKit.h"

namespace {

using UpgradeType = UpgradeConfig::UpgradeType;

struct CostCase {
  const char* label;
  int baseCost;
  float multiplier;
  std::vector<int> costs;  // cost(1), cost(2), …
};

// From level 2 on, the step is base * level * multiplier, rounded to a whole number and then down
// to a multiple of five. For base 100 and multiplier 0.5 the steps are 100, 150 and 200, giving
// 200, 350 and 550.
TEST(UpgradeCost, EachLevelAddsAStepRoundedDownToFive) {
  const std::vector<CostCase> table = {
      {"HalfMultiplier", 100, 0.5f, {100, 200, 350, 550}},
      // R = 18: the step is 15.
      {"SmallBase", 30, 0.3f, {30, 45}},
      // 7 * 7 * 0.5 = 24.5 rounds to the even 24, a step of 20 (away from zero it would be 25).
      {"HalvesToEven", 7, 0.5f, {7, 12, 22, 32, 47, 67, 87}},
      {"ZeroMultiplierKeepsTheBase", 50, 0.0f, {50, 50, 50}},
      {"NegativeStepsStopAtZero", 10, -5.0f, {10, 0, 0}},
  };
  for (const CostCase& row : table) {
    SCOPED_TRACE(row.label);
    const UpgradeConfig::UpgradeCost entry{UpgradeType::Accuracy, row.baseCost, row.multiplier};
    // Level 1 ignores the previous price and returns the base, so starting from 0 does no harm.
    int cost = 0;
    std::vector<int> costs;
    for (int level = 1; level <= static_cast<int>(row.costs.size()); ++level) {
      cost = UpgradeConfig::CalculateCost(entry, cost, level);
      costs.push_back(cost);
    }
    EXPECT_EQ(costs, row.costs);
  }
  const UpgradeConfig::UpgradeCost huge{UpgradeType::GemValue, std::numeric_limits<int>::max(), 1};
  // Base and previous price are both at the int limit, so the sum cannot fit; the result must stay
  // at the limit and not wrap to a negative price.
  EXPECT_EQ(UpgradeConfig::CalculateCost(huge, std::numeric_limits<int>::max(), 2),
            std::numeric_limits<int>::max());
  EXPECT_EQ(UpgradeConfig::CalculateCost(huge, 0, 0), std::numeric_limits<int>::max())
      << "levels below 1 cost the base";
}

class UpgradeContent : public ::testing::Test {
 protected:
  // The world is a member and so is built before this body runs; its types are registered by the
  // time a test loads an asset.
  UpgradeContent() { engine::Resources::SetContentRoot(AXEL_ASSETS_DIR); }
  gametest::GameWorld world;
};

TEST_F(UpgradeContent, EveryOfferedTrackIsPricedAndTheFirstPricesAreWithinAFewLevels) {
  engine::Ref<UpgradeConfig> config =
      engine::Resources::Load<UpgradeConfig>("Configs/UpgradeConfig");
  engine::Ref<GameplayConfig> gameplay =
      engine::Resources::Load<GameplayConfig>("Configs/GameplayConfig");
  ASSERT_TRUE(config && gameplay);
  EXPECT_EQ(config->MAXLevels(), 20);
  // A level of eight obstacles graded good, one gem per move: what one or two levels pay.
  const int oneLevel = 8 * (gameplay->GoodReactionGemValue() + 1);
  for (UpgradeType type :
       {UpgradeType::Accuracy, UpgradeType::GemValue, UpgradeType::OfflineEarnings}) {
    const int first = config->CostAtLevel(type, 1);
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 2 * oneLevel) << QuillLibrary::EnumName(type);
    // Prices must still climb at the top. A step below five rounds down to nothing, so a base and
    // multiplier that are too small would make two levels cost the same.
    EXPECT_LT(config->CostAtLevel(type, 19), config->CostAtLevel(type, 20));
  }
  EXPECT_GT(config->Accuracy(), 0.0f);
  EXPECT_LT(config->Accuracy(), 0.1f);
  // By level 5 blue and gold gems are a noticeable share.
  EXPECT_GE(config->BlueGemPct() * 4, 0.15f);
  EXPECT_GE(config->GoldGemPct() * 4, 0.05f);
  // None is not an upgrade on offer, so asking for its price throws instead of returning 0.
  EXPECT_THROW(config->CostAtLevel(UpgradeType::None, 1), std::invalid_argument);
}

TEST_F(UpgradeContent, GameplayDefaultsAreThoseOfAFreshAsset) {
  engine::Ref<GameplayConfig> authored =
      engine::Resources::Load<GameplayConfig>("Configs/GameplayConfig");
  ASSERT_TRUE(authored);
  // Default-constructed, without any file. Some values are checked on the asset and some here, so
  // a changed default or a changed asset has to be matched by these numbers.
  const GameplayConfig fresh;
  EXPECT_FLOAT_EQ(authored->PerfectReaction(), 0.3f);
  EXPECT_FLOAT_EQ(fresh.GoodReaction(), 0.45f);
  EXPECT_FLOAT_EQ(authored->AverageReaction(), fresh.AverageReaction());
  EXPECT_EQ(authored->PerfectReactionGemValue(), 10);
  EXPECT_EQ(authored->GoodReactionGemValue(), 5);
  EXPECT_EQ(authored->AverageReactionGemValue(), 1);
  EXPECT_EQ(authored->PerfectReactionMultiplierPoints(), 2);
  EXPECT_EQ(authored->GoodReactionMultiplierPoints(), 1);
  EXPECT_EQ(authored->AverageReactionMultiplierPoints(), 0);
  EXPECT_EQ(authored->FallMultiplierPoints(), fresh.FallMultiplierPoints());
  EXPECT_EQ(fresh.FallMultiplierPoints(), -2);
}

}  // namespace
