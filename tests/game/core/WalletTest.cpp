/*
 * Checks how the wallet turns published events into a stored balance, career earnings and
 * announcements. Each test opens a wallet over a prepared store, publishes AddToWallet or
 * ShowReaction, and compares the live balance, the saved values and the events recorded by the
 * fixture. Publishing reaches the wallet before the call returns, so results are read straight
 * after it without running a frame.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/skaters/GameplayConfig.h"
#include "game/testkit/GameTestKit.h"

namespace {

using GameSystem::PrefsManager;

class WalletTest : public ::testing::Test {
 protected:
  // A wallet over a stored balance, with the default payouts (10, 5, 1).
  Wallet& Open(int storedBalance, bool withConfig = true) {
    // Zero is not written, so Open(0) leaves the key absent, as on a new install.
    if (storedBalance != 0) world.Store().SetInt("WalletBalance", storedBalance);
    // Tests may call Open repeatedly: Init has to drop the earlier subscriptions, or one change
    // would be recorded several times.
    GameEvents::Init();
    engine::GameObject* root = world.engine.ActiveScene()->CreateGameObject("Services");
    auto* library = root->AddComponent<ConfigLibrary>();
    if (withConfig) library->mainConfigs.emplace_back(config.get());
    auto* wallet = root->AddComponent<Wallet>();
    library->Init();
    wallet->Init();
    // Subscribed after both Init calls, so the lists hold nothing published while the services
    // start.
    GameEvents::Receive<GameEvents::UpdatedWallet>().Subscribe(
        [this](const GameEvents::UpdatedWallet& r) { updates.push_back(r.Balance); });
    GameEvents::Receive<GameEvents::AddToWallet>().Subscribe(
        [this](const GameEvents::AddToWallet& r) { additions.push_back(r.Amount); });
    return *wallet;
  }

  gametest::GameWorld world;
  std::unique_ptr<GameplayConfig> config = std::make_unique<GameplayConfig>();
  std::vector<int> updates;
  std::vector<int> additions;
};

TEST_F(WalletTest, AFreshInstallStartsAtZero) {
  EXPECT_EQ(Open(0).Balance(), 0);
}

// One row: the stored balance and earnings, the amount published, and both values expected
// afterwards. Only gains raise earnings; spending leaves them alone.
struct Change {
  const char* label;
  int stored;
  int earnings;
  int amount;
  int balance;
  int earningsAfter;
};

TEST_F(WalletTest, ChangesAreAppliedStoredAndAnnounced) {
  // Each total is clamped on its own. With the balance 5 below the maximum, a gain of 40 adds only
  // 5 to it, yet earnings still rise by the full 40, from 7 to 47.
  const std::vector<Change> table = {
      {"Gain", 100, 7, 40, 140, 47},
      {"SpendingMoreThanHeldStopsAtZero", 100, 7, -150, 0, 7},
      {"Purchase", 100, 7, -60, 40, 7},
      {"Zero", 100, 7, 0, 100, 7},
      {"GainStopsAtTheTopInsteadOfWrapping", std::numeric_limits<int>::max() - 5, 7, 40,
       std::numeric_limits<int>::max(), 47},
      {"EarningsStopAtTheTop", 0, std::numeric_limits<int>::max() - 1, 40, 40,
       std::numeric_limits<int>::max()},
  };
  for (const Change& row : table) {
    SCOPED_TRACE(row.label);
    // Needed because Open skips a zero balance: without the wipe, the last row would start from
    // the maximum left by the row before it.
    world.Store().DeleteAll();
    world.Store().SetInt("CareerEarnings", row.earnings);
    Wallet& wallet = Open(row.stored);
    updates.clear();
    GameEvents::Publish(GameEvents::AddToWallet{row.amount});
    EXPECT_EQ(wallet.Balance(), row.balance);
    EXPECT_EQ(PrefsManager::WalletBalance(), row.balance);
    EXPECT_EQ(PrefsManager::CareerEarnings(), row.earningsAfter);
    EXPECT_EQ(updates, std::vector<int>{row.balance});
  }
}

TEST_F(WalletTest, EachGradePaysItsGemsAndAFallPaysNothingButStillAnnounces) {
  Wallet& wallet = Open(100);
  // Grades 0, 1 and 2 pay 10, 5 and 1, taking 100 to 110, 115 and 116. Grades 3 and 7 pay 0 but
  // still send both events, hence the repeated 116.
  for (int grade : {0, 1, 2, 3, 7})
    GameEvents::Publish(GameEvents::ShowReaction{grade});
  EXPECT_EQ(additions, (std::vector<int>{10, 5, 1, 0, 0}));
  EXPECT_EQ(updates, (std::vector<int>{110, 115, 116, 116, 116}));
  EXPECT_EQ(wallet.Balance(), 116);
  EXPECT_EQ(PrefsManager::CareerEarnings(), 16);
}

TEST_F(WalletTest, AReactionWithoutTuningFailsNamingWhatIsMissing) {
  Open(0, false);
  try {
    // The exception passes out through Publish to the publisher, so the catch below sees it.
    GameEvents::Publish(GameEvents::ShowReaction{0});
    FAIL() << "a payout needs the tuning asset";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "Wallet: no GameplayConfig to pay reaction 0 from");
  }
}

TEST_F(WalletTest, ADestroyedWalletHearsNothingMore) {
  Wallet& wallet = Open(10);
  // The reference is not used after this; the checks read the store and the static instance
  // instead. The fixture's own subscription remains, so an empty list means nothing was announced.
  engine::Engine::Current()->DestroyImmediate(&wallet);
  GameEvents::Publish(GameEvents::AddToWallet{5});
  EXPECT_TRUE(updates.empty());
  EXPECT_EQ(PrefsManager::WalletBalance(), 10);
  EXPECT_EQ(Wallet::Instance(), nullptr);
}

}  // namespace
