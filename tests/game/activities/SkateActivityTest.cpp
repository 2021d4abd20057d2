/*
 * Plays whole levels through a LevelWorld to test the track and rink activities: which stage a
 * saved index gives, what a level counts, saves and reports, when a rink level ends, and how a
 * skin change replaces the player under the camera. The callback given to the LevelWorld fills the
 * store before the level is chosen, and the number of completed levels decides between track and
 * rink. The tests then drive the activity with published events and simulated time, holding the
 * player still where its own skating would disturb the counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/rx/Sources.h"
#include "game/camera/CameraManager.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/LevelWorld.h"
#include "kits/core/KitHost.h"
#include "kits/publisher/PublisherKit.h"

namespace {

using GameSystem::PrefsManager;
using leveltest::LevelWorld;

// Levels completed that the level selection gives to each kind.
constexpr int kTrackLevel = 3;
constexpr int kRinkLevel = 2;

// `stored` is the index in the save and `played` the one the activity must use; `rink` picks both
// the store's key and the activity.
struct StageIndexCase {
  bool rink;
  int stored;
  int played;
};

class StageIndexTest : public ::testing::TestWithParam<StageIndexCase> {};

// 45 track stages: past the last, stage 1 every time; 20 rink stages: stage 0 every time.
TEST_P(StageIndexTest, StoredIndexPlaysItsStageUntilItRunsPastTheList) {
  const StageIndexCase c = GetParam();
  LevelWorld level(c.rink ? kRinkLevel : kTrackLevel, [&](engine::Store& store) {
    store.SetInt(c.rink ? "RinkLevelIndex" : "TrackLevelIndex", c.stored);
  });
  // Both branches are cast to the shared base because the conditional operator needs one common
  // type.
  const SkateBaseActivity& activity =
      c.rink ? static_cast<SkateBaseActivity&>(level.Find<RinkActivity>())
             : static_cast<SkateBaseActivity&>(level.Find<TrackActivity>());
  EXPECT_EQ(activity.LevelIndex(), c.played);
  ASSERT_TRUE(activity.IsPrepared());
  // Compares the stage actually standing in the scene with the database entry, so a right index
  // with a wrong stage still fails.
  const auto& entry = activity.levelDatabase->DynamicStages()[static_cast<size_t>(c.played)];
  EXPECT_EQ(level.TheStage().gameObject()->Name(), entry.Name());
}

// Index 44 is the last of the 45 track stages. The index does not wrap around: 90 would give 0 by
// remainder but plays 1, and rink index 21 would give 1 but plays 0.
INSTANTIATE_TEST_SUITE_P(
    Databases, StageIndexTest,
    ::testing::Values(StageIndexCase{false, 0, 0}, StageIndexCase{false, 44, 44},
                      StageIndexCase{false, 45, 1}, StageIndexCase{false, 46, 1},
                      StageIndexCase{false, 90, 1}, StageIndexCase{true, 19, 19},
                      StageIndexCase{true, 20, 0}, StageIndexCase{true, 21, 0}));

// Pickups 7, five moves, no payouts: 12 before the end point and 24 after, as the bonus is the
// activity's own counter and counts itself.
TEST(SkateActivity, TrackCountersDoubleAtTheEndPoint) {
  LevelWorld level(kTrackLevel, [](engine::Store& store) { store.SetInt("TrackLevelIndex", 2); });
  GameEvents::Publish(GameEvents::AddToWallet{50});  // a purchase on the home screen
  // The level's analytics, whichever of the publisher's two streams carries them.
  std::vector<std::pair<std::string, kits::OptionalParameters>> reported;
  const auto record = [&](const std::string& name, const kits::OptionalParameters& parameters) {
    reported.emplace_back(name, parameters);
  };
  kits::PublisherKit& publisher = kits::KitHost::Require().Publisher();
  // The address of the list serves as the key under which both listeners are removed at the end.
  publisher.GeneralAnalytics().Add(record, &reported);
  publisher.AcquisitionAnalytics().Add(record, &reported);
  level.Start();
  TrackActivity& track = level.Find<TrackActivity>();
  // The 50 gems published before the start are not part of the level's count.
  EXPECT_EQ(track.LevelGemsCollected(), 0);
  // Standing still, so that nothing on the ice pays or grades.
  level.ThePlayer().SetCanMove(false);
  for (int gem = 0; gem < 7; ++gem)
    GameEvents::Publish(GameEvents::AddToWallet{1});
  // Buttons 0, 1, 2, 0, 1, with a second of play after each; every move adds one to the count, so
  // 7 + 5 = 12.
  for (int move = 0; move < 5; ++move) {
    GameEvents::Publish(GameEvents::ButtonPressed{move % 3});
    level.Seconds(1.0f);
  }
  GameEvents::Publish(GameEvents::UpdateMultPointsBar{5, 3});
  GameEvents::Publish(GameEvents::UpdateMultPointsBar{5, 1});
  EXPECT_EQ(track.LevelGemsCollected(), 12);
  EXPECT_EQ(track.LevelMultPointsCollected(), 1) << "overwritten, not summed";

  Player& player = level.ThePlayer();
  player.OnTriggerEnter(level.Tagged("EndPoint"));
  // The second touch must do nothing: the bonus of 12 is paid once, giving 24, and the level and
  // stage indexes below go up by one, not two.
  player.OnTriggerEnter(level.Tagged("EndPoint"));
  EXPECT_EQ(track.LevelGemsCollected(), 24);
  EXPECT_TRUE(track.IsSatisfied());
  EXPECT_EQ(PrefsManager::LevelsCompleted(), kTrackLevel + 1);
  EXPECT_EQ(PrefsManager::TrackLevelIndex(), 3);
  EXPECT_EQ(PrefsManager::RinkLevelIndex(), 0);
  EXPECT_NEAR(PrefsManager::SkinUnlockProgress(), 0.34f, 1e-6f);
  EXPECT_EQ(PrefsManager::Store().GetInt("ObDone", 0), 1);
  const auto parameters = track.LevelCompleteParameters();
  ASSERT_EQ(parameters.size(), 12u);
  EXPECT_EQ(parameters[1].first, "TrackLevelsCompleted");
  EXPECT_EQ(parameters[6].first, "failedJumps");
  EXPECT_EQ(std::get<bool>(parameters[11].second), true);

  // Gives the parameters of the first event with this name, or an empty value when none was
  // reported, which the assertions tell apart.
  const auto named = [&](const char* name) {
    for (const auto& [each, values] : reported)
      if (each == name) return values;
    return kits::OptionalParameters();
  };
  const kits::OptionalParameters started = named(kits::PublisherKit::kLevelStarted);
  ASSERT_TRUE(started.has_value());
  // The start reports the 3 levels completed before this one, not the 4 stored after the end
  // point.
  EXPECT_EQ(*started, (kits::Parameters{{"TotalLevelsCompleted", int64_t{kTrackLevel}}}));
  const kits::OptionalParameters complete = named(kits::PublisherKit::kLevelComplete);
  ASSERT_TRUE(complete.has_value());
  ASSERT_EQ(complete->size(), parameters.size());
  EXPECT_EQ(complete->begin()->first, "TotalLevelsCompleted");
  // The score sent is the doubled count, so the event goes out after the bonus has been added.
  EXPECT_EQ(*complete->Find("StageScore"), kits::ParamValue(int64_t{24}));
  EXPECT_EQ(*complete->Find("OnboardingDone"), kits::ParamValue(true));
  // The listeners hold a reference to the local list, so they are removed before it goes out of
  // scope.
  publisher.GeneralAnalytics().Remove(&reported);
  publisher.AcquisitionAnalytics().Remove(&reported);
}

TEST(SkateActivity, TheSeventhRinkObstacleStartsTheWayOutOnce) {
  LevelWorld level(kRinkLevel);
  auto& finishes = level.Collect<GameEvents::FinishLineReached>();
  level.Start();
  RinkActivity& rink = level.Find<RinkActivity>();
  Player& player = level.ThePlayer();
  ASSERT_EQ(player.SkateMovementMode(), SkaterBase::MovementMode::Tween);
  ASSERT_TRUE(player.PathTween().IsPlaying());
  // Held in place, so that only the records below count.
  player.PathTween().Pause();
  EXPECT_EQ(level.ThePartner(), nullptr);
  for (int obstacle = 0; obstacle < 6; ++obstacle)
    GameEvents::Publish(GameEvents::ObstacleReached{});
  // Longer than the 2.3 s delay, so a countdown wrongly started by the sixth obstacle would have
  // shown by now.
  level.Seconds(2.5f);
  EXPECT_FALSE(player.stageComplete);

  GameEvents::Publish(GameEvents::ObstacleReached{});
  // 2.2 s is just short of the delay; the 0.2 s that follow bring it to 2.4 s, just past it.
  level.Seconds(2.2f);
  EXPECT_FALSE(player.stageComplete);
  level.Seconds(0.2f);
  EXPECT_TRUE(player.stageComplete) << "2.3 s after the seventh the player heads for the line";
  EXPECT_FALSE(player.PathTween().IsActive());

  GameEvents::Publish(GameEvents::ObstacleReached{});
  // Time enough for the player to reach the line and for a second countdown of 2.3 s to run out.
  // The eighth obstacle is still counted, though it triggers nothing.
  level.Seconds(4.5f);
  EXPECT_EQ(finishes.size(), 1u) << "the eighth starts nothing";
  EXPECT_EQ(rink.ObstaclesPassed(), 8);
}

TEST(SkateActivity, ASkinChangeWhilePreparedRespawnsThePlayerAtOnceAndKeepsOnePartner) {
  LevelWorld level(kTrackLevel);
  // A Ref turns false when its object is destroyed, where a plain pointer would be left dangling
  // and could not be tested.
  engine::Ref<Player> first(&level.ThePlayer());
  Partner* partner = level.ThePartner();
  ASSERT_NE(partner, nullptr);
  EXPECT_EQ(first->Partner(), partner);
  // The index is stored before the event, because the new player is built from the selected skin
  // as soon as the event arrives.
  PrefsManager::SetSelectedSkinIndex(1);
  GameEvents::Publish(GameEvents::PlayerSkinChanged{});
  EXPECT_FALSE(first) << "destroyed at once, not at the end of the frame";
  const auto players = level.All<Player>();
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0]->gameObject()->Name(), "Mia 1");
  EXPECT_EQ(players[0]->SkateMovementMode(), SkaterBase::MovementMode::Translate);
  EXPECT_EQ(players[0]->Partner(), partner);
  EXPECT_EQ(level.All<Partner>().size(), 1u);

  // A second change checks that a player who was itself a replacement is replaced too, and that
  // the same partner is handed on again.
  PrefsManager::SetSelectedSkinIndex(2);
  GameEvents::Publish(GameEvents::PlayerSkinChanged{});
  EXPECT_EQ(level.All<Player>().size(), 1u);
  EXPECT_EQ(level.All<Partner>().size(), 1u);
  EXPECT_EQ(level.ThePlayer().Partner(), partner);
}

// A skater spawned in the middle of a frame (here from a timer, as the skin change's event
// arrives in play) has the camera jump onto its anchor in that frame's late update; the camera's
// smoothing only acts from the frame after.
TEST(SkateActivity, TheCameraJumpsToANewSkaterInItsSpawnFrameAndSmoothsFromTheNext) {
  LevelWorld level(kTrackLevel);
  CameraManager* camera = CameraManager::Instance();
  ASSERT_NE(camera, nullptr);
  level.Frames(2);
  // Puts the camera about 50 units off its place, so that ending the frame within 0.001 of the
  // goal takes a jump and not a smoothed step.
  camera->transform()->SetPosition(camera->transform()->position() +
                                   glm::vec3(40.0f, 9.0f, -30.0f));
  engine::rx::Timer(0.0f).Subscribe(
      [](uint64_t) { GameEvents::Publish(GameEvents::PlayerSkinChanged{}); });
  // Worked out afresh at each call from the current target, so after the spawn it describes the
  // new skater's anchor.
  const auto goal = [&] {
    const engine::Transform& anchor = *camera->Target();
    return anchor.position() + anchor.rotation() * camera->Offset();
  };
  level.Frames(1);
  ASSERT_EQ(camera->Target(), level.ThePlayer().CameraPositions().at(0).Get());
  EXPECT_LT(glm::distance(camera->transform()->position(), goal()), 1e-3f)
      << "the spawn frame leaves the camera at its anchor";

  // One frame on, the anchor moves away at once: the camera now follows it only part way.
  level.ThePlayer().SetCanMove(false);
  // The anchor moves 20 units at once. A camera that jumped would be 0 behind and one that stood
  // still 20, so a distance between 1 and 20 shows smoothing at work.
  level.ThePlayer().transform()->SetPosition(level.ThePlayer().transform()->position() +
                                             glm::vec3(0.0f, 0.0f, 20.0f));
  level.Frames(1);
  EXPECT_TRUE(camera->UsePosLerp());
  const float behind = glm::distance(camera->transform()->position(), goal());
  EXPECT_GT(behind, 1.0f) << "smoothing acts from the frame after the spawn";
  EXPECT_LT(behind, 20.0f);
}

}  // namespace
