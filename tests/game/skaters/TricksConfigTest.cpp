/*
 * Checks how the trick catalogue and the saved preferences work together. Each trick keeps a state
 * in the store under "Trick_" plus its trigger, 1 for available and 2 for unlocked, and unlocking
 * also adds the trigger to a pool for its type, which GetAvailableAnims reads. Most tests use
 * small hand-made catalogues on a bare engine; the last loads the real asset and checks that it is
 * complete.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/serial/Resources.h"
#include "engine/store/Store.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/TricksConfig.h"
#include "game/testkit/GameTestKit.h"

namespace {

using AnimType = TricksConfig::AnimType;
using GameSystem::PrefsManager;

// Uses the trigger as the name too, so a test that needs them to differ has to change the name
// afterwards.
TricksConfig::TrickData Trick(const std::string& trigger, AnimType type) {
  TricksConfig::TrickData trick;
  trick.name = trigger;
  trick.type = type;
  trick.animatorTrigger = trigger;
  return trick;
}

class TricksConfigTest : public ::testing::Test {
 protected:
  // The tricks and PrefsManager are given no store, yet their writes are read back through this
  // engine's, so it must exist before they are used. It also has to be declared ahead of the
  // reference below.
  engine::Engine engine;
  engine::Store& store = engine.GetStore();
};

TEST_F(TricksConfigTest, StartUpGrantsTheFirstOfEachTypeAndOffersTheRest) {
  TricksConfig config;
  // Types are interleaved so that "first of its type" differs from "first in the list". Idle is
  // the first of type None and still gets no grant: it ends at 1 and not 2.
  config.availableTricks = {Trick("Spin1", AnimType::Spin), Trick("Spin2", AnimType::Spin),
                            Trick("Jump1", AnimType::Jump), Trick("Idle", AnimType::None),
                            Trick("Down1", AnimType::Down), Trick("Jump2", AnimType::Jump)};
  config.ConfigureTricks();
  // Runs after the grants and must leave them alone: it raises untouched tricks to 1 without
  // pulling a 2 back down.
  config.AllTricksAvailable();
  const std::map<std::string, int> expected = {{"Spin1", 2}, {"Spin2", 1}, {"Jump1", 2},
                                               {"Idle", 1},  {"Down1", 2}, {"Jump2", 1}};
  for (const auto& [trigger, state] : expected)
    EXPECT_EQ(store.GetInt("Trick_" + trigger), state) << trigger;
  EXPECT_EQ(PrefsManager::GetAvailableAnims(AnimType::Spin), std::vector<std::string>{"Spin1"});
  EXPECT_EQ(PrefsManager::GetAvailableAnims(AnimType::Jump), std::vector<std::string>{"Jump1"});
  EXPECT_EQ(PrefsManager::GetAvailableAnims(AnimType::Down), std::vector<std::string>{"Down1"});
  EXPECT_TRUE(config.GetTrick(1).IsAvailable());
  EXPECT_FALSE(config.GetTrick(1).IsUnlocked());
  EXPECT_TRUE(config.GetTrick(0).IsUnlocked());
  // A second start changes nothing; a bought trick stays bought.
  config.GetTrick(1).Unlock();
  // Spin2 now stands at 2. Repeating the start-up must neither reset it to 1 nor add Spin1 to the
  // pool again.
  config.ConfigureTricks();
  config.AllTricksAvailable();
  EXPECT_EQ(store.GetInt("Trick_Spin2"), 2);
  EXPECT_EQ(PrefsManager::GetAvailableAnims(AnimType::Spin),
            (std::vector<std::string>{"Spin1", "Spin2"}));
}

TEST_F(TricksConfigTest, UnlockingTwiceKeepsOneCopyInThePool) {
  const TricksConfig::TrickData trick = Trick("Axel", AnimType::Jump);
  trick.Unlock();
  trick.Unlock();
  // Reads the raw pool string, where a second copy would show up as a longer value.
  EXPECT_EQ(store.GetString("JumpTricks"), "Axel");
}

TEST_F(TricksConfigTest, ATrickWithoutTriggerIsLoggedAndNeverJoinsThePool) {
  engine::LogCapture log;
  TricksConfig::TrickData trick = Trick("", AnimType::Spin);
  // Given separately from the trigger, so the logged message can still tell which trick is at
  // fault.
  trick.name = "Nameless Spin";
  trick.Unlock();
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            std::vector<std::string>{
                "Tried to unlock trick: Nameless Spin but no animator trigger is set"});
  EXPECT_EQ(store.GetInt("Trick_"), 2);
  EXPECT_TRUE(PrefsManager::GetAvailableAnims(AnimType::Spin).empty());
}

TEST_F(TricksConfigTest, IndicesOutsideTheCatalogueFail) {
  TricksConfig config;
  config.availableTricks = {Trick("Spin1", AnimType::Spin)};
  // With one entry only index 0 is valid; this is the first index past the end, and the next line
  // covers the negative side.
  EXPECT_THROW(config.GetTrick(1), std::out_of_range);
  EXPECT_THROW(config.GetTrick(-1), std::out_of_range);
}

TEST(TricksContent, TheCatalogueHasAtLeastThreeNamedTricksOfEachMove) {
  gametest::GameWorld world;
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  engine::Ref<TricksConfig> config = engine::Resources::Load<TricksConfig>("Configs/TricksConfig");
  ASSERT_TRUE(config);
  std::map<AnimType, int> perType;
  for (int i = 0; i < config->Count(); ++i) {
    const TricksConfig::TrickData& trick = config->GetTrick(i);
    // A type seen for the first time starts from 0, and one that never occurs reads as 0 below and
    // fails there.
    ++perType[trick.type];
    EXPECT_FALSE(trick.animatorTrigger.empty()) << trick.name;
    EXPECT_FALSE(trick.unlockedIcon.empty()) << trick.name;
    EXPECT_FALSE(trick.lockedIcon.empty()) << trick.name;
  }
  // Three of each move make only nine, so at least three more tricks of any type are needed.
  EXPECT_GE(config->Count(), 12);
  for (AnimType type : {AnimType::Spin, AnimType::Jump, AnimType::Down})
    EXPECT_GE(perType[type], 3);
}

}  // namespace
