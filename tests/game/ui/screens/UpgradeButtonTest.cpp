/*
 * Drives one upgrade button inside the headless game scene and checks what it charges, stores and
 * displays, first with gem purchases and then with a rewarded video. Each test opens a world over
 * a seeded balance and level, presses the button or calls its upgrade method directly, and
 * compares the label texts, the stored level and the wallet records published on the bus. The
 * video tests build on the same fixture: they buy three levels to reach video mode, then load an
 * ad that either fills or does not. Opening has to come first, since the button and the list of
 * records both belong to the current world.
 */
#include "game/ui/screens/UpgradeButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenWorld.h"
#include "engine/core/Time.h"
#include "engine/store/EventLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "kits/ads/AdPresenter.h"
#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"
#include "kits/mediation/MediationKit.h"
#include "kits/remoteconfig/RemoteConfig.h"

namespace {

using GameSystem::PrefsManager;
using screentest::ScreenWorld;
using Type = UpgradeConfig::UpgradeType;

// The home screen's Accuracy button (base price 60, multiplier 0.5, top level 20, a video
// after 3 taps) over a stored balance and level.
class UpgradeButtonTest : public ::testing::Test {
 protected:
  // Can be called repeatedly in one test: each call replaces the world and looks the button up
  // again, so pointers taken from an earlier world must not be used afterwards.
  void Open(int balance, int level = 1) {
    button = nullptr;
    screens.reset();  // its bus goes before the next one comes
    screens = std::make_unique<ScreenWorld>(3, [&](engine::Store& store) {
      store.SetInt("WalletBalance", balance);
      // Level 1 writes no key, so those tests also cover the level a missing entry gives.
      if (level != 1) store.SetInt("AccuracyLevel", level);
    });
    for (UpgradeButton* found : screens->scene->FindObjectsOfType<UpgradeButton>(true)) {
      if (found->upgradeType == Type::Accuracy) button = found;
    }
    ASSERT_NE(button, nullptr);
    // Collection starts here, so a count in a test covers only records published after the scene
    // has loaded.
    spent = &screens->Collect<GameEvents::AddToWallet>();
    screens->Frames(1);
  }

  void Tap() {
    screens->Tap(*button->gameObject());
    screens->Seconds(0.25f);  // past the press animation
  }
  bool Interactable() const { return button->GetComponent<engine::ui::Button>()->Interactable(); }
  // Reads the icon's own active flag, so a hidden parent does not affect the answer.
  bool Shown(const engine::Ref<engine::ui::Image>& image) const {
    return image->gameObject()->ActiveSelf();
  }
  int64_t Balance() const { return Wallet::Instance()->Balance(); }

  std::unique_ptr<ScreenWorld> screens;
  // Both pointers are borrowed from the world in screens and are valid only until it is replaced.
  UpgradeButton* button = nullptr;
  std::vector<GameEvents::AddToWallet>* spent = nullptr;
};

// The step into level n adds 30 * n here, so level 4 costs 60 + 60 + 90 + 120 = 330. A stored 25
// is above the top level and comes back as 20.
TEST_F(UpgradeButtonTest, TheStoredLevelRebuildsTheAccumulatedPrice) {
  struct Case {
    int stored;
    std::string level;
    std::string price;
  };
  // 60, then + 5 * trunc(round(0.5 * 60 * n) / 5): 120, 210, 330.
  for (const Case& c : {Case{1, "LVL 1", "60"}, Case{2, "LVL 2", "120"}, Case{4, "LVL 4", "330"},
                        Case{25, "LVL 20", "MAX"}}) {
    SCOPED_TRACE(c.stored);
    Open(0, c.stored);
    EXPECT_EQ(button->TxtLevel()->text, c.level);
    EXPECT_EQ(button->TxtCost()->text, c.price);
  }
}

TEST_F(UpgradeButtonTest, PurchasesChargeStoreAndRaiseThePriceUntilTheGemsRunOut) {
  // 180 is 60 + 120, so the second purchase takes the balance to exactly zero.
  Open(180);
  EXPECT_TRUE(Interactable());
  Tap();
  ASSERT_EQ(spent->size(), 1u);
  EXPECT_EQ((*spent)[0].Amount, -60);
  EXPECT_EQ(PrefsManager::GetUpgradeLevel(Type::Accuracy), 2);
  EXPECT_EQ(button->TxtCost()->text, "120");
  Tap();
  EXPECT_EQ(Balance(), 0) << "exactly enough gems";
  EXPECT_EQ(button->Level(), 3);
  EXPECT_FALSE(Interactable()) << "the wallet's update turns the button off a frame later";

  // Called directly because the button is no longer interactable at this point.
  button->Upgrade(false);  // a refused tap counts towards the video and changes nothing else
  EXPECT_EQ(spent->size(), 2u);
  EXPECT_EQ(button->Level(), 3);
  EXPECT_EQ(button->AdCount(), 3);
  EXPECT_FALSE(button->WatchAd()) << "the switch waits for the next purchase's check";
}

TEST_F(UpgradeButtonTest, ASecondTapDuringThePressAnimationIsRefused) {
  // 1000 covers the first three prices (60 + 120 + 210 = 390), so the refusal comes from the
  // timing and not from the balance.
  Open(1000);
  button->Upgrade(false);
  button->Upgrade(false);
  EXPECT_EQ(spent->size(), 1u);
  EXPECT_EQ(button->Level(), 2);
  EXPECT_EQ(button->AdCount(), 2);
  screens->Seconds(0.25f);
  button->Upgrade(false);
  EXPECT_EQ(button->Level(), 3);
}

TEST_F(UpgradeButtonTest, TheTopLevelShowsMaxAndTakesNoMorePayments) {
  Open(100000, 19);
  EXPECT_TRUE(Interactable());
  Tap();
  EXPECT_EQ(button->Level(), 20);
  EXPECT_EQ(button->TxtCost()->text, "MAX");
  EXPECT_FALSE(Shown(button->iconGem));
  EXPECT_FALSE(Shown(button->iconAD));
  EXPECT_FALSE(Interactable());
  // Taken after the purchase that reached level 20, so the later comparison shows that none of the
  // five calls below published a payment.
  const size_t before = spent->size();
  for (int i = 0; i < 4; ++i)
    button->Upgrade(false);
  button->Upgrade(true);
  screens->Seconds(0.25f);
  EXPECT_EQ(spent->size(), before);
  EXPECT_EQ(button->Level(), 20);
  EXPECT_EQ(PrefsManager::GetUpgradeLevel(Type::Accuracy), 20);
}

// After three purchases the fourth tap plays a video; what the video does decides the rest.
class UpgradeVideoTest : public UpgradeButtonTest {
 protected:
  // The three taps cost 390 of the 10000 gems and end at level 4, the starting point of both video
  // tests. The assertions stop a test here if video mode did not come on.
  void SetUp() override {
    Open(10000);
    kits::KitHost& host = kits::KitHost::Require();
    host.Remote().LoadText(R"({"ad_load_seconds": 0.1, "rewarded_seconds": 0.5})", "test");
    host.Mediation().InitializeSdk();
    screens->Frames(3);
    for (int i = 0; i < 3; ++i)
      Tap();
    ASSERT_TRUE(button->WatchAd());
    ASSERT_TRUE(Shown(button->iconAD));
    ASSERT_FALSE(button->TxtCost()->gameObject()->ActiveSelf());
    ASSERT_EQ(spent->size(), 3u);
  }

  // The fill rate is set before the load it is meant to decide, and the 0.2 seconds outlast the
  // 0.1 second load time set up above.
  void LoadVideo(double fillRate) {
    kits::MediationKit& mediation = kits::KitHost::Require().Mediation();
    mediation.SetFillRate(fillRate);
    mediation.Load(kits::AdFormat::Rewarded, mediation.UnitFor(kits::AdFormat::Rewarded));
    screens->Seconds(0.2f);
  }

  // Flushes before reading so that pending events are included. Records keep the log's order,
  // which lets a test take the last one as the latest.
  std::vector<std::string> AdEvents() {
    kits::AnalyticsRecorder& recorder = kits::KitHost::Require().Recorder();
    recorder.Flush();
    std::vector<std::string> events;
    for (const engine::EventLogRecord& record : recorder.Log().ReadAll()) {
      if (record.name == "ad" || record.name == "rv_start") events.push_back(record.data);
    }
    return events;
  }
};

TEST_F(UpgradeVideoTest, AWatchedVideoGrantsTheLevelFreeAndRestartsTheCount) {
  LoadVideo(1.0);
  kits::KitHost& host = kits::KitHost::Require();
  // Uses the world's tap, which runs only three frames, so the next checks see the video just
  // after it opens.
  screens->Tap(*button->gameObject());
  EXPECT_EQ(button->AdCount(), 0);
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the game stands still under the video";
  host.Ads().Click();
  // Longer than the 0.5 second video, so closing it counts as having watched it.
  screens->Seconds(0.6f);
  ASSERT_TRUE(host.Ads().Close());
  screens->Frames(2);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_EQ(button->Level(), 5);
  EXPECT_EQ(spent->size(), 3u) << "the video's level costs nothing";
  EXPECT_FALSE(button->WatchAd());
  // The count went to 0 when the video opened, and the granted level then counts as the first of
  // the next round.
  EXPECT_EQ(button->AdCount(), 1);
  EXPECT_TRUE(Shown(button->iconGem));
  const std::vector<std::string> events = AdEvents();
  // Searches the raw event text. The quotes around each value make it match whole, so "show" is
  // not found inside "failed_show".
  const auto has = [&](const std::string& part) {
    for (const std::string& e : events)
      if (e.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("\"RV Start\":\"Accuracy Upgrade\""));
  for (const char* action : {"show", "clicked", "reward_received"}) {
    SCOPED_TRACE(action);
    EXPECT_TRUE(has(std::string("\"action\":\"") + action + "\""));
  }
}

// With a fill rate of 0 there is no video to show: the tap leaves time running, level 4 in place
// and the payments at three.
TEST_F(UpgradeVideoTest, AVideoThatFailsLeavesVideoModeOnWithAnyBalance) {
  LoadVideo(0.0);
  screens->Tap(*button->gameObject());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_EQ(button->Level(), 4);
  EXPECT_TRUE(button->WatchAd()) << "the next tap tries a video again";
  EXPECT_TRUE(Interactable());
  EXPECT_EQ(spent->size(), 3u);
  EXPECT_NE(AdEvents().back().find("failed_show"), std::string::npos);
}

}  // namespace
