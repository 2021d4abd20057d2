/*
 * Tests the row of level icons that a ProgressTracker builds and the sprite that a single
 * ProgressIcon picks. Build writes a level list, six sprites and an icon template as resources,
 * stores the number of levels cleared, and runs one frame in which the tracker fills its row.
 * Since the sprites are named after their status and kind, Row can read the result back as plain
 * names to compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/activities/LevelSelectionConfig.h"
#include "game/activities/ProgressIcon.h"
#include "game/activities/ProgressTracker.h"
#include "game/core/ConfigLibrary.h"
#include "game/testkit/GameTestKit.h"

namespace {

using gametest::GameWorld;
using gametest::TempContent;

// The first entries alternate track, track, rink; a sprite per kind and status names itself.
class ProgressTrackerTest : public ::testing::Test {
 protected:
  // May be called more than once in a test: it adds a new library and a new row to the same scene,
  // and `tracker` then points at the latest row.
  void Build(int entries, int completed) {
    std::string list;
    for (int i = 0; i < entries; ++i) {
      list += std::string(i > 0 ? ", " : "") +
              (i % 3 == 2 ? "\"Levels/RinkLevels\"" : "\"Levels/TrackLevels\"");
    }
    content.WriteResource("Configs/LevelSelectionConfig",
                          R"({"type": "LevelSelectionConfig", "fields": {"minIndex": 1,
                              "maxIndex": 3, "levelSelectionList": [)" +
                              list + "]}}");
    std::string sprites;
    for (const char* status : {"Current", "Next", "Done"}) {
      for (const char* kind : {"Track", "Rink"}) {
        const std::string name = std::string(status) + kind;
        content.WriteResource("Icons/" + name, R"({"type": "Sprite", "fields": {}})");
        // Gives for example "sprDoneStageRink": "Icons/DoneRink". Every entry starts with a comma
        // and a space, which substr(2) below cuts from the first one.
        sprites += ", \"spr" + std::string(status) + "Stage" + kind + "\": \"Icons/" + name + "\"";
      }
    }
    content.WriteResource("Icon", R"({"name": "Icon", "components": [{"type": "RectTransform"},
        {"type": "Image"}, {"type": "ProgressIcon", "fields": {)" +
                                      sprites.substr(2) + "}}]}");
    // The count and the icon template must both be in place before the frame at the end, as that
    // is when the row is built from them.
    world.Store().SetInt("LevelsCleared", completed);

    engine::Scene& scene = *world.engine.ActiveScene();
    auto* library = scene.CreateGameObject("Configs")->AddComponent<ConfigLibrary>();
    library->mainConfigs.emplace_back(
        engine::Resources::Load<LevelSelectionConfig>("Configs/LevelSelectionConfig").Get());
    library->Init();
    engine::GameObject* row = scene.CreateGameObject("Row");
    row->AddComponent<engine::ui::RectTransform>();
    tracker = row->AddComponent<ProgressTracker>();
    tracker->progressIconTemplate = engine::Resources::Load<engine::Template>("Icon");
    world.engine.Frame();
  }

  static std::string Name(const ProgressIcon& icon) {
    const std::string path = icon.GetComponent<engine::ui::Image>()->sprite->Name();
    // Turns "Icons/DoneRink" into "DoneRink". Without a slash rfind gives npos, and npos + 1 wraps
    // to 0, so the whole name is kept.
    return path.substr(path.rfind('/') + 1);
  }

  // Each icon as its sprite's name, in row order.
  std::vector<std::string> Row() {
    std::vector<std::string> shown;
    for (ProgressIcon* icon : tracker->gameObject()->GetComponentsInChildren<ProgressIcon>()) {
      shown.push_back(Name(*icon));
    }
    return shown;
  }

  // Declared before the world, so it is destroyed after it and the files outlast the objects
  // loaded from them.
  TempContent content;
  GameWorld world;
  ProgressTracker* tracker = nullptr;
};

TEST_F(ProgressTrackerTest, TheRowShowsTheBlockOfTenAroundTheNextLevel) {
  struct Case {
    int entries;
    int completed;
    std::vector<std::string> row;
  };
  // With 23 completed the block is entries 20 to 29: 20 to 22 are done, 23 is current and the rest
  // come next. Entry 20 is a rink, as 20 % 3 == 2. A list of 25 cuts the block off after entry 24,
  // and with 20 of 20 completed the block would start past the end, so the row is empty.
  const std::vector<Case> cases = {
      {30,
       0,
       {"CurrentTrack", "NextTrack", "NextRink", "NextTrack", "NextTrack", "NextRink", "NextTrack",
        "NextTrack", "NextRink", "NextTrack"}},
      {30,
       23,
       {"DoneRink", "DoneTrack", "DoneTrack", "CurrentRink", "NextTrack", "NextTrack", "NextRink",
        "NextTrack", "NextTrack", "NextRink"}},
      {30,
       10,
       {"CurrentTrack", "NextRink", "NextTrack", "NextTrack", "NextRink", "NextTrack", "NextTrack",
        "NextRink", "NextTrack", "NextTrack"}},
      {25, 23, {"DoneRink", "DoneTrack", "DoneTrack", "CurrentRink", "NextTrack"}},
      {20, 20, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entries << " entries, " << c.completed << " completed");
    Build(c.entries, c.completed);
    EXPECT_EQ(Row(), c.row);
    // The next Build writes to the same paths, so the loaded resources are dropped to have the new
    // list read instead of the old one.
    engine::Resources::UnloadAll();
  }
}

TEST_F(ProgressTrackerTest, AnIconsStatusIsClampedAndItsKindPicksTheSprite) {
  Build(3, 0);
  ProgressIcon& icon = *tracker->gameObject()->GetComponentInChildren<ProgressIcon>();
  // Setting the kind does not change the picture by itself; the sprite is chosen when a status is
  // set, so the icon still shows its track sprite below.
  icon.SetStageType(LevelDatabase::LevelType::Rink);
  icon.SetStageStatus(7);
  EXPECT_EQ(icon.StageStatus(), 3);
  EXPECT_EQ(Name(icon), "CurrentTrack") << "3 changes nothing";
  // Clamped up to the lowest status, which is the one for a level still to come, now with the rink
  // kind set above.
  icon.SetStageStatus(-4);
  EXPECT_EQ(Name(icon), "NextRink");
  icon.SetStageType(LevelDatabase::LevelType::None);
  icon.SetStageStatus(2);
  EXPECT_EQ(Name(icon), "NextRink") << "a level of no kind keeps its sprite";
  // A number that is no kind is accepted here and fails only when a status makes the icon look for
  // its sprite.
  icon.SetStageType(static_cast<LevelDatabase::LevelType>(9));
  EXPECT_THROW(icon.SetStageStatus(1), std::out_of_range);
}

}  // namespace
