/*
 * Drives the start-up of the game scene and checks what it publishes, which activity it prepares
 * and what it logs. GameScene builds the scene as JSON text, TempContent serves it as "Game", and
 * Start fills the store, enters the scene and runs the one frame in which the level is set up. The
 * store has to be filled before the scene is entered, because start-up reads the player's progress
 * and name from it. Further tests choose levels from a generated list, boot the real assets, and
 * check objects that are shown or hidden by a static switch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/activities/ActivityManager.h"
#include "game/core/ABTestDisable.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/skaters/GameplayConfig.h"
#include "game/skaters/SlingshotInput.h"
#include "game/testkit/GameTestKit.h"
#include "game/ui/UIControllerManager.h"

namespace {

using GameSystem::PrefsManager;
using gametest::GameWorld;
using gametest::PublishedLog;
using gametest::RinkTestActivity;
using gametest::TempContent;
using gametest::TestActivity;
using gametest::TrackTestActivity;

// A complete JSON array of resource paths, spliced into the library's mainConfigs. A test can
// replace a config by writing a resource under the same path, as the level choice test does.
const char* const kConfigs = R"([
  "Configs/GameplayConfig", "Configs/UpgradeConfig", "Configs/TricksConfig",
  "Configs/SkinsConfig", "Configs/LevelSelectionConfig"])";

// The game scene as authored, with the given activities below the manager and pairs mapping
// them to level databases.
std::string GameScene(const std::string& activities, const std::string& pairs) {
  // Both arguments are pasted in as they are, so each has to be a complete JSON array. The
  // manager's fields name components by id ("lib", "am", "wallet"), and those ids are given
  // further down in the same text.
  return R"({"objects": [
    {"name": "GameManager", "components": [
      {"type": "GameManager", "fields": {"configLibrary": "lib", "activityManager": "am",
        "wallet": "wallet", "slingshotInput": "sling", "uiControllerManager": "ui",
        "activityLevelDatabase": )" +
         pairs + R"(}},
      {"type": "ConfigLibrary", "id": "lib", "fields": {"mainConfigs": )" +
         kConfigs + R"(}},
      {"type": "Wallet", "id": "wallet"},
      {"type": "SlingshotInput", "id": "sling"},
      {"type": "UIControllerManager", "id": "ui"}]},
    {"name": "Activities", "components": [{"type": "ActivityManager", "id": "am"}],
     "children": )" +
         activities + "}]}";
}

const std::string kTrackAndRink =
    R"([{"name": "Track", "components": [{"type": "TrackTestActivity", "id": "track"}]},
        {"name": "Rink", "components": [{"type": "RinkTestActivity", "id": "rink"}]}])";
// The activity names here are the component ids from kTrackAndRink, so the two texts have to
// change together.
const std::string kBothPairs = R"([{"activity": "track", "levelDatabase": "Levels/TrackLevels"},
                                   {"activity": "rink", "levelDatabase": "Levels/RinkLevels"}])";

// Members are built in the order of declaration: the content is there before the world, and the
// log and the list of published records are listening before Start enters a scene.
class GameManagerTest : public ::testing::Test {
 protected:
  // Levels completed as the store holds them before the scene loads.
  void Start(int levelsCompleted, const std::string& pairs = kBothPairs) {
    world.Store().SetInt("LevelsCleared", levelsCompleted);
    content.WriteScene("Game", GameScene(kTrackAndRink, pairs));
    ASSERT_NE(world.Enter("Game"), nullptr);
    // This has to stand between entering the scene and the first frame. Earlier there is no bus to
    // subscribe to, and later EndLevelText has already been published.
    GameEvents::Receive<GameEvents::EndLevelText>().Subscribe(
        [this](const GameEvents::EndLevelText& r) { endLevelText.push_back(r.levelIndex); });
    track = world.engine.ActiveScene()->FindObjectOfType<TrackTestActivity>(true);
    rink = world.engine.ActiveScene()->FindObjectOfType<RinkTestActivity>(true);
    ASSERT_NE(track, nullptr);
    ASSERT_NE(rink, nullptr);
    // The first frame chooses the level and prepares its activity; entering the scene only runs
    // the creation step.
    world.engine.Frame();
  }

  TempContent content;
  GameWorld world;
  engine::LogCapture log;
  PublishedLog published;
  std::vector<int> endLevelText;
  TestActivity* track = nullptr;
  TestActivity* rink = nullptr;
};

TEST_F(GameManagerTest, FirstRunPreparesAndStartsLevelZeroInTheFirstFrame) {
  Start(0);
  // With no level completed, the activity is started at once, and EndLevelText comes last, after
  // the start.
  const std::vector<std::string> expected = {"ActivityPrepare", "ActivityPrepareComplete",
                                             "OBSetup", "ActivityStart", "EndLevelText"};
  EXPECT_EQ(published.names, expected);
  EXPECT_EQ(endLevelText, std::vector<int>{0});
  EXPECT_EQ(track->prepares, 1);
  EXPECT_TRUE(track->IsActive());
  EXPECT_EQ(rink->prepares, 0);
  EXPECT_FALSE(rink->gameObject()->ActiveSelf());
  EXPECT_EQ(ActivityManager::CurrentActivity(), track);
  // The screens and the drag input came up in the creation step; the drag waits for a
  // couples section.
  ASSERT_NE(SlingshotInput::Instance(), nullptr);
  EXPECT_FALSE(SlingshotInput::Instance()->DragEnabled());
  EXPECT_NE(UIControllerManager::Instance(), nullptr);
  // The catalogues were configured before anything could read them.
  EXPECT_EQ(world.Store().GetInt("Skin_Mia_0"), 2);
  EXPECT_EQ(world.Store().GetInt("Trick_ScratchSpin"), 2);
  EXPECT_EQ(world.Store().GetInt("Trick_CamelSpin"), 1);
  // gtest builds the streamed text only when the check fails, and then there is at least one
  // error, so index 0 exists.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << log.Texts(engine::LogLevel::Error)[0];
}

TEST_F(GameManagerTest, ReturningPlayerGetsTheHomeScreenAndNoStart) {
  Start(3);
  // With three levels completed, ShowHome takes the place of OBSetup and ActivityStart. The level
  // is prepared but stays inactive until someone publishes ActivityStart.
  const std::vector<std::string> expected = {"ActivityPrepare", "ActivityPrepareComplete",
                                             "ShowHome", "EndLevelText"};
  EXPECT_EQ(published.names, expected);
  EXPECT_EQ(endLevelText, std::vector<int>{3});
  EXPECT_TRUE(track->IsPrepared());
  EXPECT_FALSE(track->IsActive());
  EXPECT_EQ(track->starts, 0);
  // A play button starts it.
  GameEvents::Publish(GameEvents::ActivityStart{});
  EXPECT_TRUE(track->IsActive());
}

TEST_F(GameManagerTest, AnEmptyStoredNameBecomesPlayerBeforeTheServicesStart) {
  world.Store().SetString("PlayerName", "");
  Start(0);
  EXPECT_EQ(PrefsManager::PlayerName(), "Player");
  // The activity noted this name during its own initialisation, so the check covers when the name
  // was replaced, not just that it was.
  EXPECT_EQ(track->playerNameAtInit, "Player");
}

TEST_F(GameManagerTest, AStoredNameIsKept) {
  world.Store().SetString("PlayerName", "Ana");
  Start(0);
  EXPECT_EQ(PrefsManager::PlayerName(), "Ana");
}

TEST_F(GameManagerTest, ADatabaseNoPairMapsStopsTheFirstFrameAndPreparesNothing) {
  // Entry 2 of the selection is a rink level; only the track is mapped.
  Start(2, R"([{"activity": "track", "levelDatabase": "Levels/TrackLevels"}])");
  EXPECT_TRUE(published.names.empty()) << published.names[0];
  EXPECT_TRUE(endLevelText.empty());
  // Neither counter can be negative, so a sum of 0 means that neither activity was prepared.
  EXPECT_EQ(track->prepares + rink->prepares, 0);
  EXPECT_EQ(ActivityManager::CurrentActivity(), nullptr);
  ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error)[0],
            "GameManager (GameManager): OnFirstFrame failed: GameManager: no activityLevelDatabase "
            "entry plays level database \"Levels/RinkLevels\" (entry 2 of the level selection, "
            "chosen for level 2)");
}

TEST_F(GameManagerTest, AFailedCreationStepStopsTheStartUp) {
  // This manager has no fields set and the scene has no activities, so the test enters the scene
  // itself: Start would stop at its search for the track.
  content.WriteScene("Game", R"({"objects": [{"name": "GameManager", "components": [
      {"type": "GameManager"}]}]})");
  ASSERT_NE(world.Enter("Game"), nullptr);
  world.engine.Frame();
  EXPECT_TRUE(published.names.empty());
  const std::vector<std::string> errors = log.Texts(engine::LogLevel::Error);
  // Entering the scene still succeeds and the first frame still runs. The failed creation step
  // accounts for the first error, and the first frame adds the second instead of setting up a
  // level.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0],
            "GameManager (GameManager): OnCreate failed: GameManager: configLibrary is "
            "not set");
  EXPECT_EQ(errors[1],
            "GameManager (GameManager): the level is not set up because start-up "
            "failed earlier");
}

// Twenty databases, each played by an activity of its own, so that the prepared activity
// names the selected entry.
class LevelChoiceTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LevelChoiceTest, LevelsCompletedSelectTheEntryOfTheWorkedExample) {
  // The pair holds the number of completed levels and the index of the list entry expected for it.
  const auto [levelsCompleted, entry] = GetParam();
  TempContent content;
  std::string list;
  std::string activities;
  std::string pairs;
  for (int i = 0; i < 20; ++i) {
    const std::string n = std::to_string(i);
    content.WriteResource("Levels/L" + n, R"({"type": "LevelDatabase", "fields": {
        "dbLevelType": "Track"}})");
    // Empty for the first item, so that none of the three JSON lists begins with a comma.
    const std::string sep = i == 0 ? "" : ", ";
    list += sep + "\"Levels/L" + n + "\"";
    // The raw strings stop in the middle of a JSON string so that the number can go in. For i = 1
    // this adds an object "A1" whose component has the id "a1".
    activities += sep + R"({"name": "A)" + n + R"(", "components": [{"type": "TrackTestActivity",
        "id": "a)" +
                  n + R"("}]})";
    // For i = 1 this maps activity "a1" to "Levels/L1", so every database has exactly one
    // activity.
    pairs += sep + R"({"activity": "a)" + n + R"(", "levelDatabase": "Levels/L)" + n + "\"}";
  }
  content.WriteResource("Configs/LevelSelectionConfig",
                        R"({"type": "LevelSelectionConfig", "fields": {"minIndex": 4,
                           "maxIndex": 19, "levelSelectionList": [)" +
                            list + "]}}");
  content.WriteScene("Game", GameScene("[" + activities + "]", "[" + pairs + "]"));
  // Created after the files are written and destroyed before the content, since locals go in
  // reverse order.
  GameWorld world;
  world.Store().SetInt("LevelsCleared", levelsCompleted);
  ASSERT_NE(world.Enter("Game"), nullptr);
  world.engine.Frame();
  Activity* current = ActivityManager::CurrentActivity();
  ASSERT_NE(current, nullptr);
  // The object's name carries the index: with 21 levels completed the expected entry is 1, so the
  // current activity sits on "A1".
  EXPECT_EQ(current->gameObject()->Name(), "A" + std::to_string(entry));
}

// Up to 19 the count is the entry itself. Beyond that the table wraps at 20: 21 gives 1 and 39
// gives 19. The counts 20, 40 and 60 would wrap to 0 but give 4, the minIndex of the config, so
// entry 0 is used only for a new player.
INSTANTIATE_TEST_SUITE_P(WorkedExample, LevelChoiceTest,
                         ::testing::Values(std::pair{0, 0}, std::pair{1, 1}, std::pair{19, 19},
                                           std::pair{20, 4}, std::pair{21, 1}, std::pair{39, 19},
                                           std::pair{40, 4}, std::pair{60, 4}),
                         [](const auto& info) {
                           // gtest requires test names that are unique and made of letters, digits
                           // and underscores. The first number of each pair differs, so it is
                           // enough for a name such as Completed20.
                           return "Completed" + std::to_string(info.param.first);
                         });

TEST(RealScenes, BootLoadsTheGameSceneWhoseServicesComeUp) {
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  GameWorld world;
  engine::LogCapture log;
  ASSERT_NE(world.Enter("Boot"), nullptr);
  for (int i = 0; i < 10; ++i)
    world.engine.Frame();
  EXPECT_EQ(world.engine.ActiveScene()->Name(), "Boot") << "the designer wait has not run out";
  // Stops as soon as the scene changes. Together with the loop above, this requires the change to
  // happen in one of the frames 11 to 20.
  for (int i = 0; i < 10 && world.engine.ActiveScene()->Name() == "Boot"; ++i)
    world.engine.Frame();
  ASSERT_EQ(world.engine.ActiveScene()->Name(), "Game");
  EXPECT_TRUE(GameEvents::IsInitialized());
  EXPECT_NE(Wallet::Instance(), nullptr);
  EXPECT_NE(ActivityManager::Instance(), nullptr);
  EXPECT_NE(ConfigLibrary::GetConfigByType<GameplayConfig>(), nullptr);
  EXPECT_EQ(PrefsManager::PlayerName(), "Player");
  // Goes through lines of all levels, because a failed load may be reported as something milder
  // than an error.
  for (const engine::LogLine& line : log.Lines()) {
    EXPECT_EQ(line.Text().find("could not"), std::string::npos) << line.Text();
  }
}

}  // namespace

namespace {

TEST(ABTestDisable, ObjectsShowOnlyForTheirGroupAsTheSwitchStoodOnTheirFirstFrame) {
  gametest::GameWorld world;
  engine::Scene& scene = *world.engine.ActiveScene();
  auto* drag = scene.CreateGameObject("DragHint")->AddComponent<ABTestDisable>();
  // Only this object belongs to the slingshot group; the button keeps the default and belongs to
  // the other one.
  drag->slingshot = true;
  auto* button = scene.CreateGameObject("ThrowButton")->AddComponent<ABTestDisable>();
  // The switch is static and may still hold what another test set, so it is put back to its
  // defaults before the first frame reads it.
  GameManager::playerConfig = GameManager::PlayerConfig{};
  world.engine.Frame();
  EXPECT_FALSE(drag->gameObject()->ActiveSelf());
  EXPECT_TRUE(button->gameObject()->ActiveSelf());
  GameManager::playerConfig.slingshotInput = true;
  // A second frame with the switch turned over. If the component read it every frame, the button
  // would disappear here.
  world.engine.Frame();
  EXPECT_TRUE(button->gameObject()->ActiveSelf()) << "the switch is read once";
  // Restores the static switch for later tests. The checks above are EXPECTs, so this line is
  // reached even when one of them fails.
  GameManager::playerConfig = GameManager::PlayerConfig{};
}

}  // namespace
