#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/LevelWorld.h"
#include "game/ui/screens/GameView.h"
#include "game/ui/screens/GameViewController.h"

namespace {

using leveltest::LevelWorld;

// The records a player's own run is told by, with the field that tells them apart.
class RoadLog {
 public:
  explicit RoadLog(LevelWorld& level) {
    Note<GameEvents::OBTriggerReached>(level,
                                       [](const auto& r) { return std::to_string(r.Index); });
    Note<GameEvents::ButtonPressed>(level, [](const auto& r) { return std::to_string(r.index); });
    Note<GameEvents::ObstacleReached>(level, [](const auto&) { return ""; });
    Note<GameEvents::ShowReaction>(level, [](const auto& r) { return std::to_string(r.index); });
    Note<GameEvents::CouplesStart>(level, [](const auto&) { return ""; });
    Note<GameEvents::CouplesEnd>(level, [](const auto&) { return ""; });
    Note<GameEvents::FinishLineReached>(level, [](const auto&) { return ""; });
    Note<GameEvents::OnFinalJump>(level, [](const auto&) { return ""; });
    Note<GameEvents::ActivitySatisfied>(level, [](const auto&) { return ""; });
  }

  std::vector<std::string> lines;

 private:
  template <typename R, typename F>
  void Note(LevelWorld&, F field) {
    const std::string name = gametest::RecordName(typeid(R));
    GameEvents::Receive<R>().Subscribe([this, name, field](const R& record) {
      const std::string value = field(record);
      lines.push_back(value.empty() ? name : name + " " + value);
    });
  }
};

// A first run of the tutorial stage, played through the HUD by scripted taps: each move is
// pressed as soon as its button can be pressed after the start zone, and the end spin is
// tapped. The expected road follows from the stage's design: three taught moves, three more,
// a couples section with the taught throw and a second throw, a last spin, the finish.
TEST(FirstRunLevel, ScriptedTapsPlayTheTutorialStageFromPrepareToSatisfied) {
  // The start-up records are published in the scene's first frame, before a test can
  // subscribe: they are taken by name from the published-record listener.
  gametest::PublishedLog published;
  LevelWorld level(0);
  std::vector<std::string> actual;
  for (const std::string& name : published.names) {
    if (name.rfind("Activity", 0) == 0 || name == "OBSetup" || name == "EndLevelText") {
      actual.push_back(name);
    }
  }
  auto log = std::make_unique<RoadLog>(level);

  Player& player = level.ThePlayer();
  const int frames = level.PlayPerfectly(glm::vec2(270.0f, 300.0f));
  ASSERT_TRUE(player.endPointReached) << "after " << frames << " frames";

  actual.insert(actual.end(), log->lines.begin(), log->lines.end());
  // The throw into obstacle 07 lasts its pre-jump blend and the throw time, 1.87 s, and the
  // skater covers 37 units meanwhile: obstacle 08 stands a rest further on, so the skater is
  // down again before its start zone and the second throw is graded on its own.
  const std::vector<std::string> expected = {
      "ActivityPrepare",  "ActivityPrepareComplete", "OBSetup",           "ActivityStart",
      "EndLevelText",     "OBTriggerReached 0",      "ButtonPressed 0",   "ObstacleReached",
      "ShowReaction 0",   "OBTriggerReached 1",      "ButtonPressed 1",   "ObstacleReached",
      "ShowReaction 0",   "OBTriggerReached 2",      "ButtonPressed 2",   "ObstacleReached",
      "ShowReaction 0",   "ButtonPressed 0",         "ObstacleReached",   "ShowReaction 0",
      "ButtonPressed 1",  "ObstacleReached",         "ShowReaction 0",    "ButtonPressed 2",
      "ObstacleReached",  "ShowReaction 0",          "CouplesStart",      "OBTriggerReached 1",
      "ButtonPressed 1",  "ObstacleReached",         "ShowReaction 0",    "ButtonPressed 1",
      "ObstacleReached",  "ShowReaction 0",          "CouplesEnd",        "ButtonPressed 0",
      "ObstacleReached",  "ShowReaction 0",          "FinishLineReached", "OnFinalJump",
      "ActivitySatisfied"};
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(GameSystem::PrefsManager::LevelsCompleted(), 1);
  EXPECT_TRUE(GameSystem::PrefsManager::DonePartnerOB());
}

}  // namespace
