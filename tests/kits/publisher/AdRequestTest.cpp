/*
 * Drives ads from loading to closing through the publisher, mediation and presenter, and checks
 * which callbacks a request receives and in what order. Each test loads an ad, shows it with a
 * recording request, then moves the world's clock and compares the recorded lines. The waits are
 * chosen to fall just past or well short of the durations set in the fixture, so changing those
 * durations means changing the waits too.
 */
#include "kits/publisher/AdRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "kits/ads/AdPresenter.h"
#include "kits/mediation/MediationKit.h"
#include "kits/publisher/PublisherKit.h"
#include "kits/remoteconfig/RemoteConfig.h"
#include "kits/testkit/KitWorld.h"

namespace kits {
namespace {

constexpr const char* kRewarded = "rewarded-unit";
constexpr const char* kInterstitial = "interstitial-unit";

// A world whose mediation kit is up, with short ads, and a request that writes down every
// callback in the order they came.
class AdRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Short durations keep the waits small: 0.6 seconds covers a load, 2.1 a rewarded video and
    // 1.1 an interstitial.
    host().Remote().LoadText(
        R"({"ad_load_seconds": 0.5, "rewarded_seconds": 2, "interstitial_seconds": 1,
            "interstitial_first_levels": 0, "interstitial_first_play_seconds": 0})",
        "test");
    host().Mediation().InitializeSdk();
    world.Frames(3);
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a kit that is
    // not up.
    ASSERT_TRUE(host().Mediation().IsInitialized());
  }

  KitHost& host() { return *world.host; }

  // Every callback appends one line made of the event, the unit id and, where there is one, the
  // error code or reward label. The handlers capture the fixture, so a request must not fire after
  // the fixture is gone.
  std::shared_ptr<AdRequest> Request(const std::string& placement) {
    auto request = std::make_shared<AdRequest>();
    request->SetPlacement(placement).SetLevel(4).AddEventParameter("Level", int64_t{4});
    request->displayed.Add([this](const std::string& id) { calls.push_back("displayed " + id); });
    request->clicked.Add([this](const std::string& id) { calls.push_back("clicked " + id); });
    request->hidden.Add([this](const std::string& id) { calls.push_back("hidden " + id); });
    request->failedToDisplay.Add([this](const std::string& id, int code) {
      calls.push_back("failed " + id + " " + std::to_string(code));
    });
    request->rewardReceived.Add([this](const std::string& id, const AdReward& reward) {
      calls.push_back("reward " + id + " " + reward.label);
    });
    return request;
  }

  // The fill rate is set before loading because it decides whether the load succeeds: 1.0 fills
  // and 0.0 gives no fill. The wait then outlasts the 0.5 second load.
  void Load(AdFormat format, const char* unit, double fillRate) {
    host().Mediation().SetFillRate(fillRate);
    host().Mediation().Load(format, unit);
    world.Seconds(0.6);
  }

  // Goes through the real button rather than calling Close, so the button's visibility and wiring
  // are tested too. It returns void because the ASSERT macros need that, and a failed ASSERT
  // leaves only this helper, not the calling test.
  void PressClose() {
    engine::GameObject* close = host().Ads().CloseButton();
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->ActiveInHierarchy()) << "the close button is on screen";
    close->GetComponent<engine::ui::Button>()->Press();
  }

  kittest::KitWorld world;
  std::vector<std::string> calls;
};

TEST_F(AdRequestTest, AWatchedVideoIsDisplayedClickedRewardedAndHiddenInThatOrder) {
  Load(AdFormat::Rewarded, kRewarded, 1.0);
  ASSERT_TRUE(host().Mediation().IsReady(AdFormat::Rewarded, kRewarded));
  host().Publisher().ShowRewardedVideo(Request("MoreGems_Skins"), -1);
  EXPECT_TRUE(calls.empty()) << "the ad appears on the next frame";
  world.Frames(1);
  EXPECT_EQ(calls, std::vector<std::string>{"displayed rewarded-unit"});
  host().Ads().Card()->GetComponent<engine::ui::Button>()->Press();
  EXPECT_FALSE(host().Ads().Close()) << "a video cannot be closed before its end";
  // Just past the 2 second video, after which closing is allowed.
  world.Seconds(2.1);
  ASSERT_TRUE(host().Ads().CanClose());
  PressClose();
  // The reward is recorded before hidden, so a listener that acts on hidden already knows whether
  // the video paid.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"displayed rewarded-unit", "clicked rewarded-unit",
                                      "reward rewarded-unit reward", "hidden rewarded-unit"}));
  EXPECT_FALSE(host().Ads().Showing());
  EXPECT_FALSE(host().Mediation().IsReady(AdFormat::Rewarded, kRewarded)) << "an ad is used once";
}

// The phone takes the game away mid-video: the ad ends there, hidden without a reward, and the
// countdown that would have paid does nothing later.
TEST_F(AdRequestTest, AVideoInterruptedBeforeItsEndIsHiddenWithoutAReward) {
  Load(AdFormat::Rewarded, kRewarded, 1.0);
  host().Publisher().ShowRewardedVideo(Request("Bonus"), -1);
  world.Frames(1);
  world.Seconds(1.0);
  host().Ads().Interrupt();
  // One second played before the interruption and 1.5 after it make 2.5, past the 2 second mark
  // where the reward would have come.
  world.Seconds(1.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"displayed rewarded-unit", "hidden rewarded-unit"}));
  EXPECT_FALSE(host().Ads().Showing());
}

TEST_F(AdRequestTest, WithNoFillTheLoadFailsAndTheShowFailsToDisplayAtOnce) {
  std::vector<int> loadFailures;
  AdHandlers handlers;
  handlers.loadFailed = [&](const std::string&, int code) { loadFailures.push_back(code); };
  // Attached before the load so that the failure, which arrives during the wait inside Load, is
  // caught.
  host().Mediation().Attach(AdFormat::Rewarded, this, handlers);
  Load(AdFormat::Rewarded, kRewarded, 0.0);
  EXPECT_EQ(loadFailures, std::vector<int>{MediationKit::kErrorNoFill});
  host().Publisher().ShowRewardedVideo(Request("TrickUnlock"), -1);
  // Checked with no frame in between: the failure is reported within the show call itself, unlike
  // displayed, which comes a frame later.
  EXPECT_EQ(calls, std::vector<std::string>{"failed rewarded-unit " +
                                            std::to_string(MediationKit::kErrorNotReady)});
  world.Seconds(3);
  EXPECT_EQ(calls.size(), 1u) << "nothing follows a failure to display";
  EXPECT_FALSE(host().Ads().Showing());
}

TEST_F(AdRequestTest, ALoadedAdCanStillFailToDisplayAndIsSpent) {
  Load(AdFormat::Rewarded, kRewarded, 1.0);
  // Set after the load has succeeded, so the failure comes from displaying the ad and not from
  // filling it.
  host().Mediation().SetDisplayFailureRate(1.0);
  host().Publisher().ShowRewardedVideo(Request("SkinUnlock"), -1);
  EXPECT_EQ(calls, std::vector<std::string>{"failed rewarded-unit " +
                                            std::to_string(MediationKit::kErrorDisplay)});
  EXPECT_FALSE(host().Mediation().IsReady(AdFormat::Rewarded, kRewarded));
}

TEST_F(AdRequestTest, AnInterstitialClosesAfterItsWaitWithoutAReward) {
  Load(AdFormat::Interstitial, kInterstitial, 1.0);
  host().Publisher().ShowInterstitial(Request("EndLevel"), -1);
  world.Frames(1);
  EXPECT_FALSE(host().Ads().CanClose());
  world.Seconds(1.1);
  PressClose();
  // The request listens for rewards as well, so the absence of a reward line shows that none was
  // sent.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"displayed interstitial-unit", "hidden interstitial-unit"}));
}

TEST_F(AdRequestTest, ASecondAdWhileOneIsOnScreenFailsToDisplay) {
  Load(AdFormat::Rewarded, kRewarded, 1.0);
  Load(AdFormat::Interstitial, kInterstitial, 1.0);
  host().Publisher().ShowRewardedVideo(Request("MoreGems_Tricks"), -1);
  world.Frames(1);
  host().Publisher().ShowInterstitial(Request("EndLevel"), -1);
  // Only the last line is compared, since the rewarded video has already recorded its own
  // displayed line.
  EXPECT_EQ(calls.back(),
            "failed interstitial-unit " + std::to_string(MediationKit::kErrorAlreadyShowing));
  // Being refused does not use the ad up, in contrast to a display failure, which spends it.
  EXPECT_TRUE(host().Mediation().IsReady(AdFormat::Interstitial, kInterstitial))
      << "the interstitial waits for its turn";
}

TEST_F(AdRequestTest, TheOverlayCountsRealTimeWhileTheGameStandsStill) {
  Load(AdFormat::Rewarded, kRewarded, 1.0);
  auto request = Request("Bonus 3X Coins");
  // Added next to the recording handlers, this freezes game time as soon as the ad appears. If the
  // countdown followed game time, it would never reach its end.
  request->displayed.Add([](const std::string&) { engine::Time::SetTimeScale(0.0f); });
  request->hidden.Add([](const std::string&) { engine::Time::SetTimeScale(1.0f); });
  host().Publisher().ShowRewardedVideo(request, -1);
  world.Frames(1);
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  world.Seconds(2.1);
  EXPECT_TRUE(host().Ads().CanClose()) << "the countdown ran with game time frozen";
  PressClose();
  // The time scale is static engine state, so the hidden handler's reset also keeps the freeze
  // from reaching later tests.
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
}  // namespace kits
