/*
 * Plays real level scenes and checks how the skaters move, fall, get graded, are thrown and
 * finish. Tests collect published game events into lists, start the level, then either call the
 * player and partner directly or publish button presses, and let game time run before reading the
 * results. Obstacles and zones are often hit by handing their collider straight to the trigger
 * callback, which makes a test independent of where the skater is. The collectors are set up
 * before the step whose events they count, since their sizes are compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LevelWorld.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/camera/CameraChangeTrigger.h"
#include "game/camera/CameraManager.h"
#include "game/core/Prefs.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/GameplayConfig.h"
#include "game/ui/screens/GameView.h"
#include "game/ui/screens/GameViewController.h"
#include "game/ui/screens/OBView.h"
#include "game/ui/screens/ObViewController.h"

namespace {

using leveltest::LevelWorld;

// A returning player's track level without tutorial steps.
void PlainTrack(engine::Store& store) {
  // Written into the store while the world is being built, so that the level is chosen with it.
  store.SetInt("TrackLevelIndex", 2);
}

// A started track level with lists of the moves that began and ended. The level is declared first
// because the other members refer into it and members are initialised in the order of declaration.
class MoveTest : public ::testing::Test {
 protected:
  MoveTest()
      : level(3, PlainTrack),
        player(level.ThePlayer()),
        started(level.Collect<GameEvents::MoveStarted>()),
        ended(level.Collect<GameEvents::MoveEnded>()) {
    level.Start();
  }

  // Gives the indices of the moves the player has ended; other skaters' ends go to the same list
  // and are left out.
  std::vector<int> Ended() {
    std::vector<int> indices;
    for (const auto& e : ended) {
      if (e.Skater.Get() == &player) indices.push_back(e.Index);
    }
    return indices;
  }

  LevelWorld level;
  Player& player;
  std::vector<GameEvents::MoveStarted>& started;
  std::vector<GameEvents::MoveEnded>& ended;
};

TEST_F(MoveTest, ASecondMoveCancelsTheFirstWithoutItsEnd) {
  player.PerformMove(0, 0.9f);
  level.Seconds(0.5f);
  EXPECT_EQ(player.moveIndex, 0);
  player.PerformMove(2, 0.9f);
  EXPECT_EQ(player.moveIndex, 2);
  // Now at 1.1 seconds: the first move would have ended at 0.9, while the second, begun at 0.5,
  // runs until 1.4.
  level.Seconds(0.6f);
  EXPECT_TRUE(Ended().empty()) << "the first move's time is up, but it was cancelled";
  // At 1.5 seconds the second move is over, and only its end may have been published.
  level.Seconds(0.4f);
  EXPECT_EQ(Ended(), std::vector<int>{2});
  EXPECT_EQ(player.moveIndex, -1);
  EXPECT_FALSE(player.movePerformed);
}

TEST_F(MoveTest, AFallCutsTheMoveShortAndLocksTheButtonsForTheFall) {
  auto& buttons = level.Find<GameViewController>().View()->figureBtns;
  player.PerformMove(1, 0.9f);
  level.Seconds(0.3f);
  player.FallMiss();
  EXPECT_TRUE(player.Fallen());
  EXPECT_EQ(player.moveIndex, -1);
  EXPECT_FALSE(buttons[0]->Interactable());
  // The move would have ended 0.6 seconds after the fall, so an empty list here shows that the
  // fall cancelled it. The fall itself lasts longer than 1 second and less than 1.3.
  level.Seconds(1.0f);
  EXPECT_TRUE(Ended().empty());
  EXPECT_TRUE(player.Fallen());
  level.Seconds(0.3f);
  EXPECT_FALSE(player.Fallen());
  EXPECT_TRUE(buttons[0]->Interactable());
}

TEST_F(MoveTest, TheTrackDriveReachesTopSpeedFromRestAndAFallSlowsIt) {
  // Reaching a speed of 20 at 7.5 per second takes about 2.67 seconds, and the 0.1 is spare. The
  // exact comparison also demands that the speed stops at its maximum.
  level.Seconds(20.0f / 7.5f + 0.1f);
  EXPECT_FLOAT_EQ(player.Speed(), player.maxSpeed);
  player.FallMiss();
  level.Seconds(1.0f);
  // One second of falling takes off about 7.5, within a tolerance for the length of the frames.
  EXPECT_NEAR(player.Speed(), player.maxSpeed - 7.5f, 0.3f);
}

// Grades by reaction time against thresholds raised by the Accuracy upgrade: each level adds
// one step to all three, and level 1 already adds one.
struct GradeCase {
  int accuracyLevel;
  float reaction;  // seconds past the raised threshold named by `over`
  int over;        // 0 perfect, 1 good, 2 average threshold
  int grade;       // ShowReaction index, -1 for none
};

class GradeTest : public ::testing::TestWithParam<GradeCase> {};

// Sets the reaction time by hand and sends the player into an obstacle, so the grade depends only
// on the case and not on how the level was played.
TEST_P(GradeTest, ReactionTimeGradesAgainstTheRaisedThresholds) {
  const GradeCase c = GetParam();
  LevelWorld level(3, [&](engine::Store& store) {
    PlainTrack(store);
    store.SetInt(GameSystem::Strings::Prefs::UpgradeTypeKey(UpgradeConfig::UpgradeType::Accuracy),
                 c.accuracyLevel);
  });
  auto& reactions = level.Collect<GameEvents::ShowReaction>();
  level.Start();
  Player& player = level.ThePlayer();
  const GameplayConfig& config = *player.gameplayConfig;
  // Level 1 raises the thresholds by 0.03 seconds and level 5 by 0.15.
  const float step = 0.03f * static_cast<float>(c.accuracyLevel);
  const float thresholds[] = {config.PerfectReaction(), config.GoodReaction(),
                              config.AverageReaction()};
  ASSERT_NEAR(player.perfectReaction, thresholds[0] + step, 1e-6f);

  player.PerformMove(2, 0.9f);
  // The required move matches the one being performed, so the outcome is a matter of timing alone.
  // Both values are written after PerformMove, so the trigger sees exactly these.
  player.requiredMove = 2;
  player.reactionTime = thresholds[c.over] + step + c.reaction;
  player.OnTriggerEnter(level.Tagged("Obstacle"));
  // Past the average threshold the right move still passes the obstacle, but no reaction is
  // published.
  if (c.grade < 0) {
    EXPECT_TRUE(reactions.empty());
  } else {
    ASSERT_EQ(reactions.size(), 1u);
    EXPECT_EQ(reactions[0].index, c.grade);
  }
  EXPECT_EQ(player.CrouchPerfect(), c.grade == 0 ? 1 : 0);
  EXPECT_EQ(player.requiredMove, -1);
}

// A time exactly on a threshold still earns its grade, and 0.01 seconds more gives the next one.
// With level 5, the perfect threshold plus 0.15 is perfect (0) and plus 0.16 is good (1).
INSTANTIATE_TEST_SUITE_P(Thresholds, GradeTest,
                         ::testing::Values(GradeCase{1, 0.0f, 0, 0}, GradeCase{1, 0.01f, 0, 1},
                                           GradeCase{1, 0.0f, 1, 1}, GradeCase{1, 0.01f, 1, 2},
                                           GradeCase{1, 0.0f, 2, 2}, GradeCase{1, 0.01f, 2, -1},
                                           GradeCase{5, 0.0f, 0, 0}, GradeCase{5, 0.01f, 0, 1},
                                           GradeCase{5, 0.0f, 2, 2}, GradeCase{5, 0.01f, 2, -1}));

TEST(GradeRules, AWrongMoveFallsWithTwoBarUpdatesAndAPressBeforeTheZoneStumbles) {
  LevelWorld level(3, PlainTrack);
  auto& reactions = level.Collect<GameEvents::ShowReaction>();
  auto& bars = level.Collect<GameEvents::UpdateMultPointsBar>();
  level.Start();
  Player& player = level.ThePlayer();
  player.SetMultPoints(3);
  player.PerformMove(0, 0.9f);
  // The move being performed is 0, so requiring 1 makes it the wrong one, whatever the timing.
  player.requiredMove = 1;
  player.OnTriggerEnter(level.Tagged("Obstacle"));
  ASSERT_EQ(reactions.size(), 1u);
  EXPECT_EQ(reactions[0].index, 3);
  EXPECT_EQ(bars.size(), 2u);
  EXPECT_EQ(player.JumpFails(), 1);
  EXPECT_EQ(player.MultPoints(), 1) << "a fall costs two points";
  // Lets the fall run out, since the second half needs a player who is back up.
  level.Seconds(1.5f);

  // The right move pressed before the start zone: graded from the zone, then a stumble.
  reactions.clear();
  player.PerformMove(2, 0.9f);
  engine::Collider& zone = level.Tagged("ObstacleStart");
  // The zone doesn't hold the move itself; the obstacle above it names the one it requires.
  const int required = zone.GetComponentInParent<Obstacle>(true)->ObstacleIndex();
  player.PerformMove(required, 0.9f);
  // Entering the zone with the required move already under way marks a stumble, which is carried
  // out only when the move ends.
  player.OnTriggerEnter(zone);
  EXPECT_TRUE(player.stumbleAtEndOfMove);
  // Longer than the 0.9 second move, so its end and the stumble are both over. The stumble takes
  // the multiplier from 1 to 0.
  level.Seconds(1.0f);
  ASSERT_EQ(reactions.size(), 1u);
  EXPECT_EQ(reactions[0].index, 2);
  EXPECT_EQ(player.MultPoints(), 0);
}

TEST(Couples, PartnerMoveTriggersStartAndEndSectionsInPairs) {
  LevelWorld level(3, PlainTrack);
  auto& starts = level.Collect<GameEvents::CouplesStart>();
  auto& ends = level.Collect<GameEvents::CouplesEnd>();
  level.Start();
  Partner& partner = *level.ThePartner();
  engine::Collider& first = level.Tagged("PartnerMove", 0);
  // Skips one match, so this is the next trigger of the same tag: the first opens a couples
  // section and this one closes it.
  engine::Collider& second = level.Tagged("PartnerMove", 1);

  partner.OnTriggerEnter(first);
  EXPECT_EQ(starts.size(), 1u);
  // A used trigger switches itself off, so it can't fire a second time.
  EXPECT_FALSE(first.gameObject()->ActiveSelf());
  EXPECT_TRUE(partner.moveCouplesRoutine);
  // Enough for the partner's move to the couples point to finish; the position checks below rely
  // on that.
  level.Seconds(1.05f);
  Player& player = level.ThePlayer();
  EXPECT_TRUE(player.PartnerMoveThrow());
  const glm::vec3 point = player.PartnerCoupleMovePoint()->position();
  EXPECT_NEAR(partner.transform()->position().x, point.x, 1e-3f);
  EXPECT_NEAR(partner.transform()->position().y, 0.0f, 1e-3f);

  partner.OnTriggerEnter(second);
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_EQ(starts.size(), 1u);
  // The hold ends as soon as the trigger is met, while the partner's way back still takes about a
  // second.
  EXPECT_FALSE(player.PartnerMoveThrow());
  level.Seconds(1.05f);
  EXPECT_FALSE(partner.moveCouplesRoutine);
}

TEST(Couples, AJumpWhileHeldIsAThrowThatRisesAndComesBack) {
  LevelWorld level(3, PlainTrack);
  level.Start();
  Player& player = level.ThePlayer();
  level.ThePartner()->OnTriggerEnter(level.Tagged("PartnerMove"));
  level.Seconds(1.05f);
  ASSERT_TRUE(player.PartnerMoveThrow());
  ASSERT_TRUE(player.CanThrowJump());
  GameEvents::Publish(GameEvents::ButtonPressed{1});
  // Allows 0.32 seconds from the press to the take-off and then half the throw, which is near the
  // top of the flight.
  level.Seconds(0.32f + player.throwJumpDuration * 0.5f);
  EXPECT_GT(player.transform()->position().y, player.throwJumpHeight * 0.9f);
  EXPECT_FALSE(player.CanThrowJump());
  // Together with the first half this is 1.05 throw durations plus 0.3 seconds, enough to land. A
  // new throw is allowed only after that.
  level.Seconds(player.throwJumpDuration * 0.55f + 0.3f);
  EXPECT_NEAR(player.transform()->position().y, 0.0f, 1e-3f);
  EXPECT_TRUE(player.CanThrowJump());
}

// Where the camera draws a point: x and y in [-1, 1] across the screen, y up.
glm::vec2 OnScreen(const engine::Camera& camera, const glm::vec3& world) {
  const glm::vec4 clip = camera.ViewProjectionMatrix() * glm::vec4(world, 1.0f);
  // Dividing by w turns clip coordinates into the screen's range, which is meaningful for points
  // in front of the camera.
  return glm::vec2(clip) / clip.w;
}

// A couples section's camera follows the skater up a throw and down again: head and blades stay
// on screen and below the HUD's gem count and multiplier bar (the top eighth of the screen)
// through the whole flight, as the camera trigger at the section's start frames it.
TEST(Couples, TheCameraKeepsTheThrownSkaterInFrameBelowTheHud) {
  // Measured from the top edge this is (1 - 0.72) / 2, or 14 percent of the screen's height.
  constexpr float kHudBottom = 0.72f;  // the bar's lower edge, in the screen's [-1, 1]
  constexpr float kHeadHeight = 1.8f;
  LevelWorld level(3, PlainTrack);
  level.Start();
  Player& player = level.ThePlayer();
  level.ThePartner()->OnTriggerEnter(level.Tagged("PartnerMove"));
  // As the section's camera trigger cuts to the wide anchor: loose at first, then the rig's own
  // stiffness again.
  CameraManager& rig = *CameraManager::Instance();
  // Read before SetTarget puts the loose values in their place, so that the rig's own can be
  // restored later.
  const float stiffness = rig.PositionLerpStiffness();
  const float turning = rig.RotationLerpStiffness();
  rig.SetUsePosLerp(true);
  rig.SetUseRotLerp(true);
  rig.SetTarget(player.CameraPositions()[1].Get(), CameraChangeTrigger::kLoosePositionStiffness,
                CameraChangeTrigger::kLooseRotationStiffness);
  level.Seconds(1.5f);
  rig.SetPositionLerpStiffness(stiffness);
  rig.SetRotationLerpStiffness(turning);
  level.Seconds(1.0f);
  ASSERT_TRUE(player.PartnerMoveThrow());
  const engine::Camera& camera = *rig.Cam();
  GameEvents::Publish(GameEvents::ButtonPressed{1});
  // Both start at the opposite edge of the screen, so the samples of the flight replace them.
  float highest = -1.0f;
  float lowest = 1.0f;
  // Samples each sixtieth of a second. The extra 0.4 seconds cover the delay before take-off, so
  // that the landing is included.
  for (float t = 0.0f; t < player.throwJumpDuration + 0.4f; t += 1.0f / 60.0f) {
    level.Seconds(1.0f / 60.0f);
    const glm::vec3 feet = player.transform()->position();
    const glm::vec2 head = OnScreen(camera, feet + glm::vec3(0.0f, kHeadHeight, 0.0f));
    const glm::vec2 blades = OnScreen(camera, feet);
    highest = std::max(highest, head.y);
    lowest = std::min(lowest, blades.y);
    EXPECT_LT(std::abs(head.x), 1.0f);
  }
  EXPECT_LT(highest, kHudBottom);
  EXPECT_GT(lowest, -1.0f);
  // The throw did fly: the skater came up the screen from the ice.
  EXPECT_GT(highest - lowest, 0.3f);
}

// The final jump lands on the end point the multiplier names, never past the last.
class FinalJumpTest : public ::testing::TestWithParam<int> {};

TEST_P(FinalJumpTest, LandsOnTheEndPointOfTheMultiplierCappedByTheStage) {
  LevelWorld level(3, PlainTrack);
  auto& satisfied = level.Collect<GameEvents::ActivitySatisfied>();
  level.Start();
  Player& player = level.ThePlayer();
  const int points = GetParam();
  player.SetMultPoints(points);
  // Graded once more so that the cap after an obstacle applies.
  player.PerformMove(0, 0.9f);
  player.requiredMove = 0;
  // Far too late for any grade, so passing the obstacle applies the cap without a reaction
  // changing the multiplier.
  player.reactionTime = 10.0f;
  player.OnTriggerEnter(level.Tagged("Obstacle"));
  const int expected = std::min(points, player.maxEndBoost);
  ASSERT_EQ(player.MultPoints(), expected);

  // The move to the line sweeps through everything on the way; the obstacles would grade it.
  level.TheStage().obstacleHolder->gameObject()->SetActive(false);
  level.Find<TrackActivity>().ForceFinishLevel();
  level.Frames(2);
  ASSERT_TRUE(player.stageComplete);
  level.Seconds(1.5f);
  ASSERT_TRUE(player.atEndSpin);
  // The wait grows with the multiplier: 3 points need 3.0 + 0.9 + 0.2, so 4.1 seconds.
  level.Seconds(3.0f + 0.3f * static_cast<float>(expected) + 0.2f);
  ASSERT_EQ(satisfied.size(), 1u);
  // The multiplier is used directly as an index, so 0 names the first end point and the list must
  // be longer than the cap.
  const glm::vec3 target = player.endPoints[static_cast<size_t>(expected)]->position();
  EXPECT_NEAR(player.transform()->position().z, target.z, 3.0f);
  EXPECT_TRUE(player.endPointReached);
}

INSTANTIATE_TEST_SUITE_P(Multipliers, FinalJumpTest, ::testing::Values(0, 3, 10));

TEST(Onboarding, EachStepPausesBothSkatersAndThePressResumesThem) {
  LevelWorld level(0);
  Player& player = level.ThePlayer();
  Partner& partner = *level.ThePartner();
  auto& steps = level.Collect<GameEvents::OBTriggerReached>();
  // Stops at the first step reached; the limit of 600 frames turns a step that never comes into a
  // failed check instead of an endless loop.
  for (int frame = 0; frame < 600 && steps.empty(); ++frame)
    level.Frames(1);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_TRUE(player.paused);
  EXPECT_TRUE(partner.paused);
  const float at = player.transform()->position().z;
  level.Seconds(1.0f);
  // Exact equality is intended: a paused skater may not drift at all during the second.
  EXPECT_EQ(player.transform()->position().z, at);
  EXPECT_EQ(player.Speed(), 0.0f);

  auto& hands = level.Find<ObViewController>().View()->hands;
  // The step's index picks both the hand that is shown and the button that must be pressed.
  ASSERT_TRUE(hands.at(static_cast<size_t>(steps[0].Index))->ActiveSelf());
  auto& buttons = level.Find<GameViewController>().View()->figureBtns;
  level.Tap(*buttons.at(static_cast<size_t>(steps[0].Index))->gameObject());
  EXPECT_FALSE(player.paused);
  EXPECT_FALSE(partner.paused);
  // No frames are run here after the tap, so the player has to be moving again by the time it
  // returns.
  EXPECT_GT(player.transform()->position().z, at);
  EXPECT_FALSE(hands.at(static_cast<size_t>(steps[0].Index))->ActiveSelf());
}

}  // namespace
