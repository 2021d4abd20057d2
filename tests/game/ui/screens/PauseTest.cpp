#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ScreenWorld.h"
#include "engine/core/Time.h"
#include "engine/platform/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/activities/ActivityManager.h"
#include "game/core/GameEvents.h"
#include "game/skaters/Player.h"
#include "game/ui/screens/HomeView.h"
#include "game/ui/screens/HomeViewController.h"
#include "game/ui/screens/PauseView.h"
#include "game/ui/screens/PauseViewController.h"

namespace {

// The real game scene on its home screen; a test plays the level from the play button.
class PauseTest : public ::testing::Test {
 protected:
  PauseTest() : game(3) {}

  PauseViewController& Pause() { return game.Find<PauseViewController>(); }
  PauseView& View() { return *Pause().View(); }
  bool Shown() { return View().gameObject()->ActiveInHierarchy(); }
  bool PanelShown() { return View().pausedPanel->ActiveInHierarchy(); }
  std::optional<std::string> Count() {
    const engine::ui::Text& count = *View().txtCountdown;
    if (!count.gameObject()->ActiveInHierarchy()) return std::nullopt;
    return count.text;
  }

  void Play() {
    game.Tap(*game.Find<HomeViewController>().View()->startBtn->gameObject());
    game.Seconds(0.5f);
  }
  void StepAway(bool minimise) {
    if (minimise) {
      game.Platform().SetMinimised(true);
    } else {
      game.Platform().SetFocused(false);
    }
    game.Frames(2);
    game.Platform().SetMinimised(false);
    game.Platform().SetFocused(true);
    game.Frames(1);
  }
  void Escape() {
    game.Platform().PressKey(engine::KeyCode::Escape);
    game.Frames(1);
    game.Platform().ReleaseKey(engine::KeyCode::Escape);
    game.Frames(1);
  }
  // Game time over a second of frames.
  double GameSecondsOver(float seconds) {
    const double before = engine::Time::GameTime();
    game.Seconds(seconds);
    return engine::Time::GameTime() - before;
  }

  screentest::ScreenWorld game;
};

TEST_F(PauseTest, LeavingALevelPausesItAndHoldsGameTimeUntilResumed) {
  Play();
  for (const bool minimise : {false, true}) {
    SCOPED_TRACE(minimise ? "minimised" : "unfocused");
    ASSERT_FALSE(Shown());
    StepAway(minimise);
    EXPECT_TRUE(Pause().Paused());
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Count(), std::nullopt);
    EXPECT_EQ(GameSecondsOver(2.0f), 0.0);
    game.Tap(*View().btnResume->gameObject());
    game.Seconds(3.0f);
  }
}

// The count runs on the wall clock whatever the game's time scale, and hands the scale back as
// it was: a pause in slow motion comes back to slow motion.
TEST_F(PauseTest, ResumeCountsThreeTwoOneInRealTimeBeforeTimeRunsAgain) {
  Play();
  engine::Time::SetTimeScale(0.5f);
  StepAway(false);
  game.Tap(*View().btnResume->gameObject());
  EXPECT_FALSE(PanelShown());
  // The tap has let go a frame or two ago; each number stays up for a second.
  EXPECT_EQ(Count(), std::string("3"));
  EXPECT_EQ(GameSecondsOver(0.9f), 0.0);
  EXPECT_EQ(Count(), std::string("3"));
  EXPECT_EQ(GameSecondsOver(0.1f), 0.0);
  EXPECT_EQ(Count(), std::string("2"));
  EXPECT_EQ(GameSecondsOver(1.0f), 0.0);
  EXPECT_EQ(Count(), std::string("1"));
  EXPECT_EQ(GameSecondsOver(0.9f), 0.0);
  EXPECT_TRUE(Shown());
  game.Seconds(0.1f);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(engine::Time::Held());
  EXPECT_NEAR(GameSecondsOver(1.0f), 0.5, 0.02);
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(PauseTest, EscapePausesResumesAndStopsTheCountAgain) {
  Play();
  Escape();
  EXPECT_TRUE(Pause().Paused());
  Escape();
  EXPECT_TRUE(Pause().CountingDown());
  game.Seconds(1.0f);
  Escape();
  EXPECT_TRUE(Pause().Paused()) << "back during the count pauses again";
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(GameSecondsOver(4.0f), 0.0) << "and the count does not run on";
  // Leaving during the count also pauses again.
  Escape();
  StepAway(false);
  EXPECT_TRUE(Pause().Paused());
}

// A move key or a tap under the overlay would reach a level the player cannot see and time
// cannot play: a move started, or an end-spin tap paid, behind the pause.
TEST_F(PauseTest, NeitherMoveKeysNorTapsReachTheLevelWhilePaused) {
  Play();
  auto& pressed = game.Collect<GameEvents::ButtonPressed>();
  auto& spins = game.Collect<GameEvents::EndSpinTap>();
  Escape();
  game.Platform().PressKey(engine::KeyCode::UpArrow);
  game.Frames(1);
  game.Platform().ReleaseKey(engine::KeyCode::UpArrow);
  game.Frames(1);
  EXPECT_TRUE(pressed.empty());

  game.Find<Player>().FinishSequence();
  game.Tap(*View().btnResume->gameObject());
  EXPECT_TRUE(Pause().CountingDown());
  game.Tap(*View().txtCountdown->gameObject());
  EXPECT_TRUE(spins.empty());
  game.Seconds(3.0f);
  game.Tap(*View().txtCountdown->gameObject());
  EXPECT_EQ(spins.size(), 1u) << "back in play, a tap spins";
}

struct OutsideCase {
  const char* name;
  bool playThenLand;  // the level is played to its landing first
};

class NothingPauses : public PauseTest, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(NothingPauses, OutsideALevel) {
  if (GetParam().playThenLand) {
    Play();
    GameEvents::Publish(GameEvents::ActivitySatisfied{ActivityManager::CurrentActivity()});
    game.Frames(1);
  }
  StepAway(false);
  Escape();
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(engine::Time::Held());
  EXPECT_GT(GameSecondsOver(0.5f), 0.4);
}

INSTANTIATE_TEST_SUITE_P(Pause, NothingPauses,
                         ::testing::Values(OutsideCase{"OnTheHomeScreen", false},
                                           OutsideCase{"AfterTheLanding", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
