/*
 * Checks the content checker by damaging a private copy of the small fixture and looking for the
 * exact line it should report. Each case makes a new BrokenContent, edits its JSON files by
 * pointer, and passes the folder to CheckContent. The types are registered once for the suite,
 * before the first check. The later tables cover timing and distance rules, where the numbers in
 * the expected text follow from positions and sizes in the fixture and in the JSON given here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/serial/Json.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/EngineTypes.h"
#include "game/core/GameTypes.h"
#include "tools/contentcheck/ContentCheck.h"

namespace {

namespace fs = std::filesystem;

// A copy of the small fixture content (one track stage and one rink stage, each in its own
// environment, played one after the other) that a case breaks in one place.
class BrokenContent {
 public:
  BrokenContent() {
    std::string pattern = (fs::temp_directory_path() / "axel-broken-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the pattern holds the real folder
    // name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    fs::copy(fs::path(AXEL_TEST_FIXTURES) / "content", dir_, fs::copy_options::recursive);
  }
  ~BrokenContent() {
    // Set back before the folder is removed, so that Resources is not left pointing at content
    // that is gone.
    engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Sets the value at pointer, or removes what is there when value is empty.
  void Change(const std::string& file, const std::string& pointer,
              const std::optional<engine::Json>& value) {
    const fs::path path = dir_ / file;
    engine::Json document;
    std::ifstream(path) >> document;
    const engine::Json::json_pointer at(pointer);
    if (value) {
      // Writing through a pointer creates a member that is missing, and an index past the end
      // lengthens the array. This is how cases add whole children as well as alter fields.
      document[at] = *value;
    } else {
      // Arrays erase by position and objects by key, so the parent's kind decides how the last
      // token is read. What the pointer names must exist. In an array the later elements move down
      // one: removing tweenPositions/3 from four leaves three.
      document[at.parent_pointer()].erase(document[at.parent_pointer()].is_array()
                                              ? document[at.parent_pointer()].begin() +
                                                    std::stoi(at.back())
                                              : document[at.parent_pointer()].find(at.back()));
    }
    // The file is closed when this statement ends, so a check or a further Change reads the
    // complete new text.
    std::ofstream(path, std::ios::trunc) << document.dump(2);
  }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

class ContentCheck : public ::testing::Test {
 protected:
  // The registry is shared by the whole process, so one registration serves all the tests here. It
  // must come before the first check, since the stages are loaded through these types.
  static void SetUpTestSuite() {
    engine::RegisterEngineTypes(engine::Registry::Default());
    RegisterGameTypes(engine::Registry::Default());
  }
  engine::LogCapture quiet;  // the loaders' lines belong in the report, not on the console
};

// The shipped content is checked by the axel_contentcheck run that ctest makes.
TEST_F(ContentCheck, TheFixtureHasNoFaults) {
  const contentcheck::Report report =
      contentcheck::CheckContent(fs::path(AXEL_TEST_FIXTURES) / "content");
  // The message is built only when the expectation fails, and then there is a first fault to show.
  EXPECT_TRUE(report.faults.empty()) << report.faults.front();
  EXPECT_EQ(report.stagesChecked, 2);
  EXPECT_EQ(report.environmentsChecked, 2);
}

struct Breakage {
  const char* name;
  const char* file;
  const char* pointer;
  std::optional<engine::Json> value;  // nothing: remove
  const char* fault;                  // one line of the report
};

// Relative to the content folder, the same form in which the checker's own lines name a file.
const char* const kTrack = "Resources/Levels/Track/T.json";
const char* const kRink = "Resources/Levels/Rink/R.json";

TEST_F(ContentCheck, EachFaultIsOneLineNamingFilePointerAndProblem) {
  // A fault is named where its effect shows, which need not be where the change was made: raising
  // the rink's child 6 to y -1 is reported at a trigger under child 5, and giving the rink the
  // Plain environment is reported in the level selection. Counts in the text follow from the
  // change: taking the third model from the partner lane leaves two, at indexes 0 and 1, so move 2
  // has none.
  const Breakage cases[] = {
      {"misspelt tag", kTrack, "/children/2/tag", "Finsh",
       "Resources/Levels/Track/T.json: /children/2: the tag \"Finsh\" is none the game compares "
       "(\"Finish\"?)"},
      {"finish line untagged", kTrack, "/children/2/tag", "Untagged",
       "Resources/Levels/Track/T.json: /children/2: the finish line is not tagged \"Finish\", so "
       "no skater stops at it"},
      {"end point untagged", kTrack, "/children/4/tag", "Untagged",
       "Resources/Levels/Track/T.json: /children/4: end point 1 has no trigger tagged "
       "\"EndPoint\""},
      {"no spawn point", kTrack, "/components/0/fields/playerSpawn", std::nullopt,
       "Resources/Levels/Track/T.json: /components/0/fields/playerSpawn: no spawn point"},
      {"no model for the index", kTrack, "/children/1/children/0/children/1/children/2",
       std::nullopt,
       "Resources/Levels/Track/T.json: /children/1/children/0: move 2 has no model in the "
       "partner lane (2 models)"},
      {"index past the moves", kTrack, "/children/1/children/0/components/0/fields/obstacleIndex",
       3,
       "Resources/Levels/Track/T.json: /children/1/children/0: obstacleIndex 3 is not a move (0 "
       "spin, 1 jump, 2 crouch)"},
      {"start trigger untagged", kTrack, "/children/1/children/0/children/2/tag", "Untagged",
       "Resources/Levels/Track/T.json: /children/1/children/0: the player start trigger is not "
       "tagged \"ObstacleStart\""},
      {"three tween positions", kRink, "/components/0/fields/tweenPositions/3", std::nullopt,
       "Resources/Levels/Rink/R.json: /components/0/fields/tweenPositions: 3 tween positions; a "
       "rink path needs at least 4"},
      {"no obstacle end position", kRink, "/components/0/fields/obstaclesEndPos", std::nullopt,
       "Resources/Levels/Rink/R.json: /components/0/fields/obstaclesEndPos: no end position for "
       "the obstacle holder"},
      {"no end structure position", kRink, "/components/0/fields/endHolderEndPos", std::nullopt,
       "Resources/Levels/Rink/R.json: /components/0/fields/endHolderEndPos: no end position for "
       "the end structure"},
      {"obstacles not sunk deep enough", kRink, "/children/6/position",
       engine::Json::parse("[0, -1, 0]"),
       "Resources/Levels/Rink/R.json: /children/5/children/0: a trigger of the obstacles still "
       "reaches 1.00 above the ice once the holder is at its end position"},
      {"environment without fog end", "Resources/Environments/Plain.json", "/fields/fogEndDistance",
       std::nullopt, "Resources/Environments/Plain.json: /fields/fogEndDistance: missing"},
      {"fog ending before it starts", "Resources/Environments/Plain.json", "/fields/fogEndDistance",
       5,
       "Resources/Environments/Plain.json: /fields/fogEndDistance: the fog must end beyond where "
       "it starts"},
      {"two levels in a row alike", kRink, "/components/0/fields/environmentConfig",
       "Environments/Plain",
       "Resources/Configs/LevelSelectionConfig.json: /fields/levelSelectionList/1: level 2 (stage "
       "0 of Levels/RinkLevels) looks like the level before it (Environments/Plain)"},
      {"odd couples triggers", kTrack, "/children/0/tag", "PartnerMove",
       "Resources/Levels/Track/T.json: /children: an odd number (1) of \"PartnerMove\" triggers: "
       "couples sections come in pairs"},
  };
  for (const Breakage& breakage : cases) {
    SCOPED_TRACE(breakage.name);
    // A new copy for each case, so that one breakage cannot add to the next.
    BrokenContent content;
    content.Change(breakage.file, breakage.pointer, breakage.value);
    const contentcheck::Report report = contentcheck::CheckContent(content.Dir());
    // The line only has to be among the faults, because one change may break more than one rule.
    // The first fault is shown if it is not found.
    EXPECT_NE(std::find(report.faults.begin(), report.faults.end(), breakage.fault),
              report.faults.end())
        << (report.faults.empty() ? std::string("no faults") : report.faults.front());
  }
}

// The game's loader refuses a stage without end points itself: the check reports its line.
TEST_F(ContentCheck, AStageWithoutEndPointsIsTheLoadersRefusal) {
  BrokenContent content;
  // The field stays but is emptied, so the refusal concerns the number of end points and not a
  // missing field.
  content.Change(kTrack, "/components/0/fields/endPoints", engine::Json::array());
  const contentcheck::Report report = contentcheck::CheckContent(content.Dir());
  ASSERT_EQ(report.faults.size(), 1u) << report.faults.front();
  EXPECT_NE(report.faults[0].find("T.json"), std::string::npos) << report.faults[0];
  EXPECT_NE(
      report.faults[0].find("/components/0/fields/endPoints: a stage needs at least one end point"),
      std::string::npos)
      << report.faults[0];
}

TEST_F(ContentCheck, AStageThatDoesNotLoadIsTheLoadersLineAndTheRestIsStillChecked) {
  BrokenContent content;
  // The unknown field keeps the track from loading, while the misspelt tag is in the other stage.
  // The second fault can appear only if the check goes on after the first, and the track's line is
  // expected before the rink's.
  content.Change(kTrack, "/components/0/fields/noSuchField", 1);
  content.Change(kRink, "/children/9/tag", "Finsh");
  const contentcheck::Report report = contentcheck::CheckContent(content.Dir());
  ASSERT_EQ(report.faults.size(), 2u) << report.faults.front();
  EXPECT_NE(report.faults[0].find("T.json"), std::string::npos) << report.faults[0];
  EXPECT_NE(report.faults[0].find("/components/0/fields/noSuchField"), std::string::npos)
      << report.faults[0];
  EXPECT_NE(report.faults[1].find("R.json: /children/9: the tag \"Finsh\""), std::string::npos)
      << report.faults[1];
}

// The trigger that makes the stretch around `z` a couples section.
engine::Json CouplesTrigger(float z) {
  // Cases add these two at a time, since an odd number is a fault in itself. The collider gives no
  // size and takes its default.
  return engine::Json{
      {"name", "Couples"},
      {"tag", "PartnerMove"},
      {"position", {0, 1.5, z}},
      {"components",
       engine::Json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}}})}};
}

// The fairness rules, each broken on the fixture's track: a second obstacle after the first, a
// couples section round the first, or a start zone moved.
TEST_F(ContentCheck, AnObstacleThatCannotBePassedIsOneLineWithTheMarginItMisses) {
  // Stands at z 32, 12 beyond the first obstacle at z 20. Its start zone is 6 before it and 0.6
  // deep, so from 25.7 to 26.3. The ids lane2 and start2 link the obstacle's fields to the
  // children further down, and the partner's obstacle is switched off because there is no partner
  // lane here.
  const engine::Json second = engine::Json::parse(R"({"name": "Second", "position": [0, 0, 32],
      "components": [{"type": "Obstacle", "fields": {"obstacleIndex": 0, "showPartnerObstacle": false,
        "playerObstacles": "lane2", "playerObstacleStart": "start2"}}],
      "children": [
        {"name": "Player Lane", "id": "lane2", "children": [{"name": "Spin"}]},
        {"name": "Player Start", "tag": "ObstacleStart", "position": [0, 1, -6],
         "components": [{"type": "BoxCollider", "id": "start2",
                         "fields": {"isTrigger": true, "size": [2.6, 2, 0.6]}}]},
        {"name": "Body", "tag": "Obstacle", "position": [0, 1.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2.4, 3, 0.5]}}]}]})");
  const struct {
    const char* name;
    std::vector<std::pair<std::string, engine::Json>> changes;
    const char* fault;
  } cases[] = {
      {"start zone beside the way",
       {{"/children/1/children/0/children/2/position", engine::Json::parse("[4, 1, -6]")}},
       "Resources/Levels/Track/T.json: /children/1/children/0: Obstacle cannot be passed: the "
       "skater's capsule stays 2.35 units clear of its start zone before reaching its body"},
      {"start zone past the body",
       {{"/children/1/children/0/children/2/position", engine::Json::parse("[0, 1, 4]")}},
       "Resources/Levels/Track/T.json: /children/1/children/0: Obstacle cannot be passed: the "
       "skater's capsule stays 3.95 units clear of its start zone before reaching its body"},
      {"body off the way",
       {{"/children/1/children/0/children/4/position", engine::Json::parse("[6, 1.5, 0]")}},
       "Resources/Levels/Track/T.json: /children/1/children/0: Obstacle stands off the skater's "
       "way: its body is never reached"},
      {"zones overlapping",
       {{"/children/1/children/1", second},
        {"/children/1/children/1/children/1/position", engine::Json::parse("[0, 1, -12.5]")}},
       "Resources/Levels/Track/T.json: /children/1/children/1: Second has its start zone entered "
       "0.55 units before Obstacle's body, so one press would count for both"},
      {"moves too close in a row",
       {{"/children/1/children/1", second},
        {"/children/1/children/1/position", engine::Json::parse("[0, 0, 37]")}},
       "Resources/Levels/Track/T.json: /children/1/children/1: Second has its start zone 0.85 s "
       "after Obstacle's, while the move made there locks the buttons for 0.90 s: 0.15 s short "
       "of the 0.10 s it needs to press again"},
      {"landing after the next zone",
       {{"/children/1/children/1", second},
        {"/children/5", CouplesTrigger(4)},
        {"/children/6", CouplesTrigger(24)}},
       "Resources/Levels/Track/T.json: /children/1/children/1: Second has its start zone 1.65 s "
       "before the skater lands from the throw at Obstacle: 1.95 s short of the 0.30 s on the "
       "ice it needs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BrokenContent content;
    // Changes apply in the order listed: the second obstacle has to be in place before its
    // position or its start zone can be moved.
    for (const auto& [pointer, value] : c.changes)
      content.Change(kTrack, pointer, value);
    const contentcheck::Report report = contentcheck::CheckContent(content.Dir());
    EXPECT_NE(std::find(report.faults.begin(), report.faults.end(), c.fault), report.faults.end())
        << (report.faults.empty() ? std::string("no faults") : report.faults.front());
  }
}

// While the partner holds the player in a couples section it skates just right of the player,
// and on the way over and back it crosses everything between there and its own lane: a model in
// the player's lane that reaches into that is skated through while the player is thrown over.
TEST_F(ContentCheck, AnObstacleInThePartnersWayIsOneLineWithHowFarItReaches) {
  // The obstacle at z 20 asks for a crouch: the third model of its player lane.
  const char* const bar = "/children/1/children/0/children/0/children/2";
  // The bar is 2.7 wide, so it reaches 1.35 to either side of its lane's middle, far enough to
  // enter the partner's path on the right.
  const engine::Json wide = engine::Json::parse(R"({"name": "Crouch", "position": [0, 1.35, 0],
      "components": [{"type": "MeshRenderer", "fields": {"primitive": {"shape": "Box", "size": [2.7, 0.3, 0.3]}}}]})");
  engine::Json leftOfThePartner = wide;
  // The same bar moved to -1.25 spans -2.6 to 0.1: as wide as before, but almost wholly on the
  // side away from the partner.
  leftOfThePartner["position"] = {-1.25, 1.35, 0};
  const struct {
    const char* name;
    std::vector<std::pair<std::string, engine::Json>> changes;
    const char* fault;  // nullptr: the partner passes clear
  } cases[] = {
      {"across both lanes while holding",
       {{bar, wide}, {"/children/5", CouplesTrigger(-10)}, {"/children/6", CouplesTrigger(30)}},
       "Resources/Levels/Track/T.json: /children/1/children/0: Obstacle stands in the partner's "
       "way: its model in the player's lane reaches 0.70 into the partner's capsule"},
      {"across both lanes on the way back",
       {{bar, wide}, {"/children/5", CouplesTrigger(-30)}, {"/children/6", CouplesTrigger(10)}},
       "Resources/Levels/Track/T.json: /children/1/children/0: Obstacle stands in the partner's "
       "way: its model in the player's lane reaches 1.08 into the partner's capsule"},
      {"off to the left while holding",
       {{bar, leftOfThePartner},
        {"/children/5", CouplesTrigger(-10)},
        {"/children/6", CouplesTrigger(30)}},
       nullptr},
      {"across the player's lane with the partner in its own", {{bar, wide}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BrokenContent content;
    for (const auto& [pointer, value] : c.changes)
      content.Change(kTrack, pointer, value);
    const contentcheck::Report report = contentcheck::CheckContent(content.Dir());
    // Only the partner's lines are compared, because the added triggers and models may break other
    // rules that this test is not about.
    std::vector<std::string> inTheWay;
    for (const std::string& fault : report.faults) {
      if (fault.find("partner's way") != std::string::npos) inTheWay.push_back(fault);
    }
    if (c.fault == nullptr) {
      EXPECT_TRUE(inTheWay.empty()) << inTheWay.front();
    } else {
      // Comparing whole lists demands exactly one such line, so the same obstacle reported twice
      // would fail too.
      EXPECT_EQ(inTheWay, std::vector<std::string>({c.fault}));
    }
  }
}

}  // namespace
