/*
 * Drives the activity manager the way the game does, by publishing GameEvents records, and then
 * compares the activities' flags, their call counters and the captured log text with what is
 * expected. The fixture builds a small scene and calls the manager's Init once, so a test starts
 * with both managed activities switched off and no current activity. Records act on state left by
 * earlier ones, so the order of publishing inside a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/activities/ActivityManager.h"
#include "game/core/GameEvents.h"
#include "game/testkit/GameTestKit.h"

namespace {

using gametest::RinkTestActivity;
using gametest::TestActivity;
using gametest::TrackTestActivity;

// A manager with a track activity, a rink activity that starts switched off, and a stray
// activity outside the manager.
class ActivityManagerTest : public ::testing::Test {
 public:
  // The manager's Init comes last because it collects the activities that exist below it at that
  // moment. The rink's object is switched off before its component is added, which makes the
  // collection prove that it also reaches inactive objects. The stray has no parent, so it stays
  // unregistered.
  ActivityManagerTest() {
    GameEvents::Init();
    engine::Scene& scene = *world.engine.ActiveScene();
    engine::GameObject* root = scene.CreateGameObject("Activities");
    manager = root->AddComponent<ActivityManager>();
    track = scene.CreateGameObject("Track", root)->AddComponent<TrackTestActivity>();
    engine::GameObject* rinkObject = scene.CreateGameObject("Rink", root);
    rinkObject->SetActive(false);
    rink = rinkObject->AddComponent<RinkTestActivity>();
    stray = scene.CreateGameObject("Stray")->AddComponent<TrackTestActivity>();
    manager->Init();
  }

  // The world is declared first, so it is ready before the constructor body builds the scene and
  // is destroyed after the log capture. The pointers below only borrow components that belong to
  // scene objects.
  gametest::GameWorld world;
  engine::LogCapture log;
  ActivityManager* manager = nullptr;
  TestActivity* track = nullptr;
  TestActivity* rink = nullptr;
  TestActivity* stray = nullptr;
};

// The defaulted comparison lets one expectation check a whole state: {true, false, false, true} is
// an activity that is prepared, neither started nor satisfied, with its object on.
struct Flags {
  bool prepared, active, satisfied, objectOn;
  bool operator==(const Flags&) const = default;
};

// ActiveSelf reads the object's own switch, so a switched-off parent would not change the result.
Flags Of(const Activity& activity) {
  return {activity.IsPrepared(), activity.IsActive(), activity.IsSatisfied(),
          activity.gameObject()->ActiveSelf()};
}

// The track's object was on when it was created, so its last flag shows that Init switched it off;
// the rink's was off already.
TEST_F(ActivityManagerTest, InitCollectsEveryActivityBelowInSceneOrderAndSwitchesThemOff) {
  ASSERT_EQ(manager->Activities().size(), 2u);
  EXPECT_EQ(manager->Activities()[0], track);
  EXPECT_EQ(manager->Activities()[1], rink);
  EXPECT_EQ(Of(*track), (Flags{false, false, false, false}));
  EXPECT_EQ(Of(*rink), (Flags{false, false, false, false}));
  track->Init();
  EXPECT_EQ(track->subscriptions, 1) << "a second Init subscribes nothing more";
  EXPECT_EQ(ActivityManager::CurrentActivity(), nullptr);
}

// The lifecycle, one record after another, and the state each step leaves.
TEST_F(ActivityManagerTest, TheLifecycleFollowsTheStateTable) {
  // The publishers are plain function pointers, which only lambdas without captures convert to, so
  // the fixture is handed in as an argument.
  struct Step {
    const char* label;
    void (*publish)(ActivityManagerTest&);
    Flags track;
    bool trackCurrent;
  };
  // The rows are one continuous run, each starting from the state the row above left, so moving or
  // removing one changes what the later ones must expect. Starting again clears the satisfied
  // flag, and completing clears the other flags but leaves the object on.
  const std::vector<Step> steps = {
      {"StartWhileIdle",
       [](auto&) { GameEvents::Publish(GameEvents::ActivityStart{}); },
       {false, false, false, false},
       false},
      {"Prepare",
       [](auto& t) { GameEvents::Publish(GameEvents::ActivityPrepare{t.track}); },
       {true, false, false, true},
       true},
      {"SatisfiedBeforeStart",
       [](auto&) { GameEvents::Publish(GameEvents::ActivitySatisfied{}); },
       {true, false, false, true},
       true},
      {"Start",
       [](auto&) { GameEvents::Publish(GameEvents::ActivityStart{}); },
       {true, true, false, true},
       true},
      {"Satisfied",
       [](auto&) { GameEvents::Publish(GameEvents::ActivitySatisfied{}); },
       {true, true, true, true},
       true},
      {"StartAgain",
       [](auto&) { GameEvents::Publish(GameEvents::ActivityStart{}); },
       {true, true, false, true},
       true},
      {"Complete",
       [](auto&) { GameEvents::Publish(GameEvents::ActivityComplete{}); },
       {false, false, false, true},
       false},
      {"StartWhenCompleted",
       [](auto&) { GameEvents::Publish(GameEvents::ActivityStart{}); },
       {false, false, false, true},
       false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    step.publish(*this);
    EXPECT_EQ(Of(*track), step.track);
    EXPECT_EQ(ActivityManager::CurrentActivity() == track, step.trackCurrent);
    // The rink was never prepared, so no step may touch it.
    EXPECT_EQ(Of(*rink), (Flags{false, false, false, false}));
  }
  EXPECT_EQ(track->prepares, 1);
  // The two starts come from Start and StartAgain; the start records sent while idle and after
  // completion reach no activity.
  EXPECT_EQ(track->starts, 2);
  EXPECT_EQ(track->preparedNotices, 1);
  EXPECT_EQ(rink->preparedNotices, 0) << "only an activity whose object is on hears it";
  EXPECT_EQ(track->currentAtComplete, track) << "activities complete before the manager forgets";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// The track is still current when the rink is asked for, so the request is dropped with one error
// and the rink's counter stays at 0.
TEST_F(ActivityManagerTest, ASecondPreparationIsRefusedUnlessAllowed) {
  GameEvents::Publish(GameEvents::ActivityPrepare{track});
  GameEvents::Publish(GameEvents::ActivityPrepare{rink});
  EXPECT_EQ(rink->prepares, 0);
  const std::vector<std::string> errors = log.Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "Activities (ActivityManager): Activity cannot be prepared. Either "
            "CurrentActivity is not null or cannot prepare Activity while "
            "CurrentActivity is not null.");

  // With the switch on, the same record succeeds and the rink replaces the track as the current
  // activity, although the track was never completed.
  manager->canPrepareWhileActive = true;
  GameEvents::Publish(GameEvents::ActivityPrepare{rink});
  EXPECT_EQ(rink->prepares, 1);
  EXPECT_EQ(ActivityManager::CurrentActivity(), rink);
}

TEST_F(ActivityManagerTest, PreparingAnActivityNotBelowTheManagerIsAnError) {
  // The casts give both list entries one type, which the braced list needs. Clearing the log on
  // each pass means the comparison sees just the message of that pass, for the stray and then for
  // null.
  for (Activity* unknown : {static_cast<Activity*>(stray), static_cast<Activity*>(nullptr)}) {
    log.Clear();
    GameEvents::Publish(GameEvents::ActivityPrepare{unknown});
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{
                  "Activities (ActivityManager): UnregisteredActivity Error: This happens when an "
                  "unregistered activity was scheduled to prepare. Make sure "
                  "ActivityManager.GetAllActivities() is executed before preparing any "
                  "Activity.\n"});
  }
  EXPECT_EQ(stray->prepares, 0);
}

TEST_F(ActivityManagerTest, LookupByExactTypeHonoursTheObjectSwitch) {
  // After Init both objects are off, so a lookup that does not include inactive ones finds
  // nothing. Preparing the track switches its object on, which is why the last lookup finds it
  // without the flag.
  EXPECT_EQ(ActivityManager::GetActivityOfType<RinkTestActivity>(false), nullptr);
  EXPECT_EQ(ActivityManager::GetActivityOfType<RinkTestActivity>(true), rink);
  EXPECT_EQ(ActivityManager::GetActivityOfType<TestActivity>(true), nullptr)
      << "a base type is not the exact type";
  GameEvents::Publish(GameEvents::ActivityPrepare{track});
  EXPECT_EQ(ActivityManager::GetActivityOfType<TrackTestActivity>(false), track);
}

TEST_F(ActivityManagerTest, DiscardOnlyWarnsAndADestroyedActivityHearsNothing) {
  track->Discard();
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
            std::vector<std::string>{"Activities/Track (TrackTestActivity): Activity Discard: "
                                     "Activity doesn't really need to be discarded."});
  GameEvents::Publish(GameEvents::ActivityPrepare{track});
  // The track is current when its object goes, and the pointer must not be used after this. The
  // start and complete records that follow must neither reach it nor log an error, and no current
  // activity may remain.
  engine::Engine::Current()->DestroyImmediate(track->gameObject());
  GameEvents::Publish(GameEvents::ActivityStart{});
  GameEvents::Publish(GameEvents::ActivityComplete{});
  EXPECT_EQ(ActivityManager::CurrentActivity(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
