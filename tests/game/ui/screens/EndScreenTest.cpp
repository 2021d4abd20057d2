#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/EventLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/activities/ActivityManager.h"
#include "game/activities/SkateBaseActivity.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/LevelWorld.h"
#include "game/ui/collections/SkinUnlockViewController.h"
#include "game/ui/collections/SkinsConfig.h"
#include "game/ui/screens/EndViewController.h"
#include "game/ui/screens/HomeViewController.h"
#include "game/ui/screens/LeaderboardViewController.h"
#include "kits/ads/AdPresenter.h"
#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"
#include "kits/dialogs/Dialogs.h"
#include "kits/mediation/MediationKit.h"
#include "kits/remoteconfig/RemoteConfig.h"

namespace {

using GameSystem::PrefsManager;

bool Active(const engine::GameObject* object) {
  return object != nullptr && object->ActiveSelf();
}

// Ads short enough to watch in a test.
constexpr std::string_view kQuickAds = R"({"ad_load_seconds": 0.1, "rewarded_seconds": 1})";

// The game scene after some levels, in which a level is played to its end as the skater and
// the pickups tell it on the bus; the end screen then opens, and the scene reloads when it
// leads on.
class EndScreenTest : public ::testing::Test {
 protected:
  void Enter(int completed, const std::function<void(engine::Store&)>& seed,
             std::string_view remote = kQuickAds) {
    level.reset();  // one engine at a time
    level = std::make_unique<leveltest::LevelWorld>(completed, seed);
    kits::KitHost& host = kits::KitHost::Require();
    host.Remote().LoadText(remote, "test");
    host.Mediation().InitializeSdk();
    level->Frames(3);
    Follow();
  }

  // Every level loads the scene again, with a fresh bus.
  void Follow() {
    level->scene = level->world.engine.ActiveScene();
    end = &level->Find<EndViewController>();
    paid = &level->Collect<GameEvents::AddToWallet>();
    boards = &level->Collect<GameEvents::ShowLeaderboard>();
    completes = &level->Collect<GameEvents::ActivityComplete>();
    unlocks = &level->Collect<GameEvents::NewUnlock>();
  }

  void Load(kits::AdFormat format) {
    kits::MediationKit& mediation = kits::KitHost::Require().Mediation();
    mediation.Load(format, mediation.UnitFor(format));
    level->Seconds(0.2f);
  }

  // From the play button to the open screen, which waits 1.5 s after the level is satisfied;
  // returns with the screen open for three frames.
  void Finish(int gems, int multPoints) {
    HomeView& home = *level->Find<HomeViewController>().View();
    if (home.gameObject()->ActiveInHierarchy()) level->Tap(*home.startBtn->gameObject());
    ASSERT_TRUE(ActivityManager::CurrentActivity()->IsActive());
    // Standing still, so that nothing on the ice pays or grades but what the test says.
    level->ThePlayer().SetCanMove(false);
    level->ThePlayer().PathTween().Pause();
    GameEvents::Publish(GameEvents::AddToWallet{gems});
    GameEvents::Publish(GameEvents::UpdateMultPointsBar{5, multPoints});
    GameEvents::Publish(GameEvents::ActivitySatisfied{ActivityManager::CurrentActivity()});
    paid->clear();
    level->Seconds(1.45f);
    ASSERT_FALSE(View().gameObject()->ActiveSelf()) << "the screen waits 1.5 s";
    level->Seconds(0.1f);
    ASSERT_TRUE(View().gameObject()->ActiveSelf());
  }

  // The review prompt is a card over the game: the player puts it off first.
  void AnswerDialog() {
    kits::Dialogs& dialog = kits::KitHost::Require().Dialog();
    if (dialog.Open()) dialog.Rate(0);
    level->Frames(1);
  }

  void TapNextOnTheLeaderboard() {
    LeaderboardView& board = *level->Find<LeaderboardViewController>().View();
    level->Tap(*board.btnNext->gameObject());
  }

  // What the kits recorded, as "name data" lines.
  std::vector<std::string> Recorded(std::string_view name) {
    kits::AnalyticsRecorder& recorder = kits::KitHost::Require().Recorder();
    recorder.Flush();
    std::vector<std::string> found;
    for (const engine::EventLogRecord& record : recorder.Log().ReadAll()) {
      if (record.name.rfind(name, 0) == 0) found.push_back(record.name + " " + record.data);
    }
    return found;
  }
  static bool Has(const std::vector<std::string>& lines, std::string_view part) {
    for (const std::string& line : lines) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  EndView& View() { return *end->View(); }

  std::unique_ptr<leveltest::LevelWorld> level;
  EndViewController* end = nullptr;
  std::vector<GameEvents::AddToWallet>* paid = nullptr;
  std::vector<GameEvents::ShowLeaderboard>* boards = nullptr;
  std::vector<GameEvents::ActivityComplete>* completes = nullptr;
  std::vector<GameEvents::NewUnlock>* unlocks = nullptr;
};

// What the player does with the open screen.
enum class Choice { Claim, WatchVideo, CloseVideoEarly, VideoFails, Skip };

struct LevelCase {
  const char* id;
  int completedBefore;
  bool claimedBefore;  // the first claim was taken: every later one needs a video
  bool reviewShown;
  Choice choice;
  int gems;
  int multPoints;
  const char* multiplierText;
  int bonus;
};

class EndScreenLevelTest : public EndScreenTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(EndScreenLevelTest, AsksForTheRightAdPaysTheRightWayAndLeadsOn) {
  const LevelCase& c = GetParam();

  Enter(c.completedBefore, [&](engine::Store& store) {
    store.SetInt("ShowCoinAd", c.claimedBefore ? 1 : 0);
    store.SetInt("ReviewShown", c.reviewShown ? 1 : 0);
  });
  if (c.choice == Choice::WatchVideo || c.choice == Choice::CloseVideoEarly)
    Load(kits::AdFormat::Rewarded);
  Finish(c.gems, c.multPoints);
  const int number = c.completedBefore + 1;
  const bool review = number >= 2 && !c.reviewShown;
  const double openedAt = engine::Time::GameTime();
  if (review) {
    // Asked over numbers still counting, the player would answer before reading the payout.
    EXPECT_TRUE(Recorded("review_request").empty());
    EXPECT_FALSE(kits::KitHost::Require().Dialog().Open());
    level->Seconds(EndViewController::kCountSeconds);
    EXPECT_EQ(View().scoreTxt->text, std::to_string(c.gems));
    EXPECT_TRUE(kits::KitHost::Require().Dialog().Open());
    const double heldAt = engine::Time::GameTime();
    level->Seconds(0.5f);
    EXPECT_EQ(engine::Time::GameTime(), heldAt) << "the review holds the game";
  }
  EXPECT_EQ(Recorded("review_request").size(), review ? 1u : 0u);
  EXPECT_EQ(Recorded("interstitial_").size(), review ? 0u : 1u);
  EXPECT_EQ(level->world.Store().GetInt("ReviewShown", 0), review || c.reviewShown ? 1 : 0);
  AnswerDialog();
  EXPECT_FALSE(engine::Time::Held());
  EXPECT_TRUE(Active(View().confettiObj.Get()));
  EXPECT_EQ(Active(View().adIcon.Get()), c.claimedBefore) << "the video badge";
  // The skip button's wait counts game time, which the review held.
  level->Seconds(2.35f - static_cast<float>(engine::Time::GameTime() - openedAt));
  EXPECT_FALSE(Active(View().nextBtn->gameObject())) << "no skip button before 2.5 s";
  level->Seconds(0.1f);
  EXPECT_EQ(Active(View().nextBtn->gameObject()), c.claimedBefore)
      << "a free claim has no skip button";
  EXPECT_EQ(View().levelTxt->text, "Level " + std::to_string(number));
  EXPECT_EQ(View().scoreTxt->text, std::to_string(c.gems));
  EXPECT_EQ(View().adMultiplier->text, c.multiplierText);
  EXPECT_EQ(View().adReward->text, std::to_string(c.bonus));
  EXPECT_EQ(View().totalCoin->text, std::to_string(c.gems));

  kits::KitHost& host = kits::KitHost::Require();
  bool granted = false;
  switch (c.choice) {
    case Choice::Claim:
      // Pressed rather than tapped: after the first level the scene reloads at the end of
      // the frame, and the checks below look at this one.
      View().claimBtn->Press();
      granted = true;
      break;
    case Choice::WatchVideo:
      level->Tap(*View().claimBtn->gameObject());
      EXPECT_FALSE(View().claimBtn->Interactable());
      EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the game stands still under the video";
      level->Seconds(1.05f);
      ASSERT_EQ(paid->size(), 1u) << "paid at the video's end";
      EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "and still while the video is up";
      ASSERT_TRUE(host.Ads().Close());
      level->Frames(1);
      granted = true;
      break;
    case Choice::CloseVideoEarly:
      level->Tap(*View().claimBtn->gameObject());
      EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
      host.Ads().Interrupt();
      level->Frames(1);
      EXPECT_FALSE(View().claimBtn->Interactable()) << "what is left is the skip button";
      level->Tap(*View().nextBtn->gameObject());
      break;
    case Choice::VideoFails:
      level->Tap(*View().claimBtn->gameObject());
      EXPECT_TRUE(View().claimBtn->Interactable()) << "the player may try again";
      EXPECT_TRUE(Has(Recorded("ad"), R"("action":"failed_show")"));
      level->Tap(*View().nextBtn->gameObject());
      break;
    case Choice::Skip:
      level->Tap(*View().nextBtn->gameObject());
      break;
  }
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_EQ(PrefsManager::ShowCoinAd(), c.claimedBefore || granted);
  if (granted) {
    ASSERT_EQ(paid->size(), 1u);
    EXPECT_EQ((*paid)[0].Amount, c.bonus);
  } else {
    EXPECT_TRUE(paid->empty());
  }
  if (c.claimedBefore && c.choice != Choice::Skip) {
    const std::string bonus = "Bonus " + std::to_string(c.multPoints + 1) + "X Coins";
    const std::vector<std::string> requests = Recorded("rv_request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(Has(requests, R"("placement":")" + bonus + "\""));
    EXPECT_TRUE(Has(requests, R"("CoinsRewarded":)" + std::to_string(c.bonus) + ","));
    EXPECT_TRUE(Has(Recorded("rv_start"), R"("RV Start":")" + bonus + "\""));
  }
  EXPECT_EQ(Recorded("rv_end").size(), granted ? 1u : 0u);
  for (const engine::GameObject* hidden :
       {View().scoreObjects.Get(), View().slider.Get(), View().claimBtn->gameObject(),
        View().nextBtn->gameObject()}) {
    EXPECT_FALSE(Active(hidden)) << hidden->Name();
  }

  engine::Scene* played = level->scene;
  if (number == 1) {
    EXPECT_TRUE(boards->empty());
    EXPECT_EQ(completes->size(), 1u) << "after the first level straight on";
  } else {
    ASSERT_EQ(boards->size(), 1u);
    EXPECT_TRUE(completes->empty()) << "the leaderboard's next button ends the level";
    LeaderboardView& board = *level->Find<LeaderboardViewController>().View();
    EXPECT_FALSE(Active(board.privateSafeArea.Get()));
    TapNextOnTheLeaderboard();
    EXPECT_EQ(completes->size(), 1u);
  }
  level->Frames(1);
  EXPECT_NE(level->world.engine.ActiveScene(), played) << "the game scene loads again";
  EXPECT_EQ(PrefsManager::LevelsCompleted(), number);
}

// A click that presses and lets go between two frames, on each button that ends the level. The
// scene it loads is built at the end of that click's frame, which still shows the press: the
// frame must end all the same, and the next scene take the next quick click.
TEST_F(EndScreenTest, AOneFrameClickOnEachButtonThatEndsTheLevelLoadsTheNext) {
  enum class Way { FreeClaim, Skip, LeaderboardNext };
  const struct {
    const char* name;
    int completedBefore;
    bool claimedBefore;
    Way way;
  } cases[] = {
      {"the first level's free claim", 0, false, Way::FreeClaim},
      {"the first level's skip", 0, true, Way::Skip},
      {"the leaderboard's next", 3, true, Way::LeaderboardNext},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Enter(c.completedBefore, [&](engine::Store& store) {
      store.SetInt("ShowCoinAd", c.claimedBefore ? 1 : 0);
      store.SetInt("ReviewShown", 1);
    });
    Finish(5, 1);
    level->Seconds(EndViewController::kSkipDelay + 0.1f);
    engine::Scene* played = level->scene;
    if (c.way == Way::FreeClaim) {
      level->QuickTap(*View().claimBtn->gameObject());
    } else {
      level->QuickTap(*View().nextBtn->gameObject());
    }
    if (c.way == Way::LeaderboardNext) {
      ASSERT_EQ(boards->size(), 1u);
      ASSERT_EQ(level->world.engine.ActiveScene(), played);
      level->QuickTap(*level->Find<LeaderboardViewController>().View()->btnNext->gameObject());
    }
    ASSERT_NE(level->world.engine.ActiveScene(), played) << "the game scene loads again";
    EXPECT_EQ(PrefsManager::LevelsCompleted(), c.completedBefore + 1);
    Follow();
    level->Frames(5);
    HomeView& home = *level->Find<HomeViewController>().View();
    ASSERT_TRUE(home.gameObject()->ActiveInHierarchy());
    level->QuickTap(*home.startBtn->gameObject());
    EXPECT_TRUE(ActivityManager::CurrentActivity()->IsActive()) << "the next level starts";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, EndScreenLevelTest,
    ::testing::ValuesIn(std::vector<LevelCase>{
        {"Level1FreeClaim", 0, false, false, Choice::Claim, 20, 3, "X4", 80},
        {"Level2ReviewAndAWatchedVideo", 1, true, false, Choice::WatchVideo, 20, 3, "X4", 80},
        {"Level3VideoClosedEarly", 2, true, true, Choice::CloseVideoEarly, 7, 0, "X1", 7},
        {"Level3NoReviewYetAndAVideoThatFails", 2, true, false, Choice::VideoFails, 0, 5, "X6", 0},
        {"Level7Skipped", 6, true, true, Choice::Skip, 31, 9, "X10", 310},
        {"Level5NeverClaimedFreeThenTheLeaderboard", 4, false, true, Choice::Claim, 12, 1, "X2",
         24},
    }),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.id); });

// 0.34 a level: the third end screen fills the bar and offers a skater 0.9 s after it opens;
// each level is the next one, loaded afresh.
TEST_F(EndScreenTest, TheUnlockBarFillsOverThreeLevelsAndTheThirdOffersASkater) {
  Enter(1, [](engine::Store& store) {
    store.SetInt("ShowCoinAd", 1);
    store.SetInt("ReviewShown", 1);
  });
  const float reached[] = {0.34f, 0.68f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Finish(10, 1);
    EXPECT_EQ(View().levelTxt->text, "Level " + std::to_string(2 + i));
    EXPECT_TRUE(PrefsManager::IsNextUnlockSkin());
    level->Seconds(0.2f);
    EXPECT_NEAR(View().progressSlider->FillAmount(), reached[i] / 2, 0.05f) << "filling";
    level->Seconds(0.3f);
    EXPECT_NEAR(View().progressSlider->FillAmount(), reached[i], 1e-4f);
    level->Seconds(0.3f);
    EXPECT_TRUE(unlocks->empty()) << "0.4 s after it is full";
    level->Seconds(0.1f);
    ASSERT_EQ(unlocks->size(), i == 2 ? 1u : 0u);
    if (i == 2) {
      EXPECT_TRUE((*unlocks)[0].skin);
    }

    level->Seconds(1.6f);
    if (i == 2) {
      // The offered skater covers the end screen until it is taken: free, the first time.
      SkinUnlockView& offer = *level->Find<SkinUnlockViewController>().View();
      ASSERT_TRUE(offer.gameObject()->ActiveSelf());
      level->Tap(*offer.unlockBtn->gameObject());
      EXPECT_FALSE(offer.gameObject()->ActiveSelf());
    }
    level->Tap(*View().nextBtn->gameObject());
    TapNextOnTheLeaderboard();
    level->Frames(1);
    Follow();
    EXPECT_FALSE(View().gameObject()->ActiveSelf()) << "hidden again in the new scene";
  }
}

TEST_F(EndScreenTest, WithEverySkinAvailableTheBarShowsFullAndOffersNothing) {
  Enter(5, [](engine::Store& store) {
    store.SetFloat("SkinUnlockProgress", 0.66f);
    store.SetInt("IsNextUnlockSkin", 0);
  });
  ConfigLibrary::RequireConfig<SkinsConfig>("test").AllSkinsAvailable();
  Finish(10, 1);
  EXPECT_EQ(View().progressSlider->FillAmount(), 1.0f);
  EXPECT_TRUE(PrefsManager::IsNextUnlockSkin());
  level->Seconds(1.5f);
  EXPECT_TRUE(unlocks->empty());
}

// Nothing on the ice satisfies a level twice today, but should the screen open again in the same
// scene, the leaderboard's next button must still end the level once: two scene loads from one
// tap would skip a level.
TEST_F(EndScreenTest, OpenedTwiceInOneSceneTheLeaderboardEndsTheLevelOnce) {
  Enter(2, [](engine::Store& store) {
    store.SetInt("ShowCoinAd", 1);
    store.SetInt("ReviewShown", 1);
  });
  Finish(10, 1);
  GameEvents::Publish(GameEvents::ActivitySatisfied{ActivityManager::CurrentActivity()});
  level->Seconds(1.55f + EndViewController::kSkipDelay);
  ASSERT_TRUE(Active(View().nextBtn->gameObject()));
  level->Tap(*View().nextBtn->gameObject());
  ASSERT_EQ(boards->size(), 1u);
  TapNextOnTheLeaderboard();
  EXPECT_EQ(completes->size(), 1u);
}

// The interstitial of the third level on: the game, and the screen's own timing, stand still
// while it is up.
TEST_F(EndScreenTest, AnInterstitialFreezesTheGameUntilItEndsOrFails) {
  for (const bool loaded : {true, false}) {
    SCOPED_TRACE(loaded ? "shown" : "failed to display");
    Enter(
        3,
        [](engine::Store& store) {
          store.SetInt("ShowCoinAd", 1);
          store.SetInt("ReviewShown", 1);
        },
        R"({"interstitial_first_levels": 0, "interstitial_first_play_seconds": 0,
            "interstitial_seconds": 1, "ad_load_seconds": 0.1})");
    if (loaded) Load(kits::AdFormat::Interstitial);
    Finish(10, 1);
    const std::vector<std::string> events = Recorded("ad");
    if (!loaded) {
      EXPECT_TRUE(Has(events, R"("action":"failed_show","type":"interstitial")"));
      EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
      continue;
    }
    EXPECT_TRUE(Has(events, R"("action":"show","type":"interstitial")"));
    EXPECT_TRUE(Has(events, R"("placement":"EndLevel")"));
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    level->Seconds(3.0f);
    EXPECT_FALSE(Active(View().nextBtn->gameObject())) << "the skip button's 2.5 s have not run";
    kits::KitHost& host = kits::KitHost::Require();
    ASSERT_TRUE(host.Ads().Close());
    level->Frames(1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    level->Seconds(2.5f);
    EXPECT_TRUE(Active(View().nextBtn->gameObject()));
  }
}

// Numbers a remote configuration should never hold: each is named once and its default used,
// and the level still ends on its screen, with an ad that can be closed.
TEST_F(EndScreenTest, HostileRemoteNumbersFallBackAndTheScreenStillOpens) {
  engine::LogCapture log;
  Enter(
      3,
      [](engine::Store& store) {
        store.SetInt("ShowCoinAd", 1);
        store.SetInt("ReviewShown", 1);
      },
      R"({"interstitial_first_levels": 1e-310, "interstitial_first_play_seconds": 5e-324,
          "interstitial_seconds": 1e308, "interstitial_interval_seconds": -2.2e-308,
          "ad_load_seconds": 0.1})");
  std::vector<std::string> named;
  for (const auto& line : log.Lines()) {
    if (line.level == engine::LogLevel::Error) named.push_back(line.message);
  }
  ASSERT_EQ(named.size(), 3u) << "a subnormal within its range is just a small number";
  for (const char* variable :
       {"interstitial_first_levels", "interstitial_seconds", "interstitial_interval_seconds"}) {
    const std::string quoted = "\"" + std::string(variable) + "\"";
    EXPECT_EQ(std::count_if(
                  named.begin(), named.end(),
                  [&](const std::string& line) { return line.find(quoted) != std::string::npos; }),
              1)
        << variable;
  }
  Load(kits::AdFormat::Interstitial);
  Finish(10, 1);
  kits::KitHost& host = kits::KitHost::Require();
  if (host.Ads().Showing()) {
    level->Seconds(5.1f);
    EXPECT_TRUE(host.Ads().Close()) << "closable after the default five seconds";
    level->Frames(1);
  }
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

// Gems worth the most an int holds: the level's sum and the bonus saturate, never wrap round
// to a debt.
TEST_F(EndScreenTest, TheLargestGemValuesSaturateInsteadOfWrapping) {
  constexpr int kMost = std::numeric_limits<int>::max();
  Enter(2, [](engine::Store& store) {
    store.SetInt("ShowCoinAd", 0);
    store.SetInt("ReviewShown", 1);
  });
  HomeView& home = *level->Find<HomeViewController>().View();
  level->Tap(*home.startBtn->gameObject());
  GameEvents::Publish(GameEvents::AddToWallet{kMost});
  Finish(kMost, 4);
  AnswerDialog();
  level->Seconds(2.5f);
  EXPECT_EQ(View().scoreTxt->text, std::to_string(kMost));
  View().claimBtn->Press();
  ASSERT_EQ(paid->size(), 1u);
  EXPECT_EQ(paid->front().Amount, kMost) << "five times the most is the most";
}

}  // namespace
