/*
 * Checks how stage descriptions become stages: the text is parsed, built into a tree of JSON
 * records, and the tree is searched by name, tag or component type to compare positions and fields
 * with worked values. Faults are checked through the exceptions that parsing and building throw.
 * Further tests bypass the descriptions and measure geometry directly: throw spacing, start zones
 * on bends, and the texture cells of the pad numbers. The last test compares difficulty scores of
 * rinks that differ in one respect. The tests share no mutable state, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/serial/Json.h"
#include "engine/tween/CatmullRomPath.h"
#include "game/activities/StartZone.h"
#include "tools/stagebuilder/Look.h"
#include "tools/stagebuilder/PadLabels.h"
#include "tools/stagebuilder/StageBuilder.h"
#include "tools/stagebuilder/StageDescription.h"

namespace {

using engine::Json;
using stagetool::DescriptionError;
using stagetool::Move;

// These two live at file scope because List and Fields return references: a miss has to refer to
// something that outlives the call.
const Json kNone = Json::object();
const Json kEmpty = Json::array();

const Json& List(const Json& record, const char* key) {
  return record.contains(key) ? record.at(key) : kEmpty;
}

// Looks at direct children only and returns the first with the name. The pointer leads into the
// given record, so that record must outlive it.
const Json* Child(const Json& record, const std::string& name) {
  for (const Json& child : List(record, "children")) {
    if (child.value("name", std::string()) == name) return &child;
  }
  return nullptr;
}

// Searches the whole tree, the record itself included, parent before children and siblings in
// order. The couples test relies on that order to tell the opening trigger from the closing one.
std::vector<const Json*> Tagged(const Json& record, const std::string& tag) {
  std::vector<const Json*> found;
  if (record.value("tag", std::string()) == tag) found.push_back(&record);
  for (const Json& child : List(record, "children")) {
    for (const Json* below : Tagged(child, tag))
      found.push_back(below);
  }
  return found;
}

// Searches "components" before "overrides", so a test need not know which of the two lists carries
// the type. The first match wins, and an absent type gives an empty object.
const Json& Fields(const Json& record, const std::string& type) {
  for (const char* key : {"components", "overrides"}) {
    for (const Json& component : List(record, key)) {
      if (component.at("type") == type) return component.at("fields");
    }
  }
  return kNone;
}

// The file name is made up, but it matters: parse errors begin with it, and the expected messages
// below spell it out.
stagetool::StageDescription Describe(const std::string& text) {
  return stagetool::ParseDescription(Json::parse(text), "stages/Track 99.json");
}

// Parses without building, so it sees only the faults that parsing finds. Any exception other than
// DescriptionError passes through and fails the test.
std::string ErrorOf(const std::string& text) {
  try {
    Describe(text);
  } catch (const DescriptionError& error) {
    return error.what();
  }
  return "no error";
}

TEST(StageDescription, ObstacleWordsAreAMoveAndFlags) {
  const stagetool::ObstacleEntry entry = stagetool::ParseObstacle("C m2 solo cam1 ob");
  EXPECT_EQ(entry.move, Move::Crouch);
  EXPECT_EQ(entry.melons, 2);
  EXPECT_TRUE(entry.solo);
  EXPECT_TRUE(entry.onboarding);
  EXPECT_EQ(entry.camera, 1);
  EXPECT_TRUE(stagetool::ParseObstacle("-").rest);
  // In turn: no move, an unknown move, a melon count that is refused, an unknown word, a rest with
  // melons, and a camera without its number. ParseObstacle is given only the entry's text, so it
  // throws a plain invalid_argument with no file or pointer.
  for (const char* bad : {"", "X", "J m9", "J wobble", "- m1", "S cam"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(stagetool::ParseObstacle(bad), std::invalid_argument);
  }
}

TEST(StageDescription, FaultsNameTheFileThePointerAndTheProblem) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"kind": "Track", "environment": "E", "obstacles": ["J", "S couples"]})",
       "stages/Track 99.json: /obstacles/1: a couples obstacle must be a jump: the throw is the "
       "only move there"},
      {R"({"kind": "Track", "environment": "E", "obstacles": ["J", "Q"]})",
       "stages/Track 99.json: /obstacles/1: the move \"Q\" is not S, J or C"},
      {R"({"kind": "Rink", "environment": "E", "obstacles": ["J", "-"]})",
       "stages/Track 99.json: /obstacles/1: rinks have no rests"},
      {R"({"kind": "Track", "environment": "E", "obstacles": ["J ob"]})",
       "stages/Track 99.json: /obstacles/0: an onboarding step needs \"onboarding\": true"},
      {R"({"kind": "Track", "environment": "E", "obstacles": ["J"], "gems": [{"after": 3}]})",
       "stages/Track 99.json: /gems/0/after: out of range [-1, 0]"},
      {R"({"kind": "Track", "environment": "E", "obstacles": ["J"], "endPoints": 12})",
       "stages/Track 99.json: /endPoints: out of range [1, 11]"},
      {R"({"kind": "Track", "environment": "E", "obstacles": ["J"], "colour": 1})",
       "stages/Track 99.json: /colour: unknown key"},
      {R"({"kind": "Boat", "environment": "E", "obstacles": ["J"]})",
       "stages/Track 99.json: /kind: expected \"Track\" or \"Rink\""},
      {R"({"kind": "Track", "obstacles": ["J"]})", "stages/Track 99.json: /environment: missing"},
  };
  // The whole message is compared, so rewording one means changing it here too. Pointers count
  // from zero: the second obstacle is /obstacles/1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ErrorOf(c.text), c.error);
  }
}

TEST(StageBuilder, TrackObstaclesStandWhereTheLayoutRulePutsThemRestsIncluded) {
  const Json stage = stagetool::BuildStage(
      Describe(R"({"kind": "Track", "environment": "E", "obstacleStart": 50, "obstacleGap": 30,
                   "obstacles": ["S", "-", "J m2", "C solo"], "endPoints": 3})"),
      stagetool::Look{});
  const Json& holder = *Child(stage, "Obstacles");
  EXPECT_EQ(Fields(holder, "ObstacleLayout")["obstacleOffset"], Json::parse("[0, 0, 30]"));
  const Json& children = holder["children"];
  // Stops the test here on a wrong count, since the lines below index up to the fourth child.
  ASSERT_EQ(children.size(), 4u);
  // Entry i stands at 50 + 30 * i. The rest is a child of its own at 80, which pushes the jump to
  // 110. Whole numbers this small are exact in a float, so plain equality will do.
  const float expected[] = {50, 80, 110, 140};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(children[i]["position"][2].get<float>(), expected[i]);
  // Rests take a slot but no index: S is 0, the rest is passed over, and the jump in slot 2 is 1.
  EXPECT_EQ(Fields(children[2], "Obstacle")["obstacleIndex"], 1);
  EXPECT_EQ(children[2]["children"].size(), 4u);  // two melons on their stands
  EXPECT_EQ(Fields(children[3], "Obstacle")["showPartnerObstacle"], false);
  // The finish takes the slot after the last entry; one pad per multiplier step.
  EXPECT_EQ((*Child(stage, "Finish Line"))["position"][2].get<float>(), 170.0f);
  EXPECT_EQ((*Child(stage, "End Points"))["children"].size(), 3u);
  EXPECT_EQ(Tagged(stage, "Finish").size(), 1u);
}

TEST(StageBuilder, ACouplesRunIsBracketedByPartnerMoveTriggersAndHidesThePartnerLane) {
  const Json stage = stagetool::BuildStage(
      Describe(R"({"kind": "Track", "environment": "E", "obstacleStart": 50, "obstacleGap": 30,
                   "obstacles": ["S", "-", "J couples", "-", "J couples", "-", "C"]})"),
      stagetool::Look{});
  const std::vector<const Json*> pair = Tagged(stage, "PartnerMove");
  // The two couples jumps have a rest between them, yet they form one section with a single pair
  // of triggers.
  ASSERT_EQ(pair.size(), 2u);
  // From just past the obstacle before the section to just past its last jump.
  EXPECT_EQ((*pair[0])["position"][2].get<float>(), 52.0f);
  // Slots stand at 50 + 30 * i, so the last couples jump, in slot 4, is at 170 and the closing
  // trigger 3 past it. The opening one is 2 past the S at 50.
  EXPECT_EQ((*pair[1])["position"][2].get<float>(), 173.0f);
  const Json& obstacles = (*Child(stage, "Obstacles"))["children"];
  EXPECT_EQ(Fields(obstacles[0], "Obstacle")["showPartnerObstacle"], true);
  EXPECT_EQ(Fields(obstacles[2], "Obstacle")["showPartnerObstacle"], false);
  EXPECT_EQ(Fields(obstacles[4], "Obstacle")["showPartnerObstacle"], false);
  EXPECT_EQ(Fields(obstacles[6], "Obstacle")["showPartnerObstacle"], true);
  EXPECT_EQ((*Child(stage, "Camera Changes"))["children"].size(), 2u);

  // Without the rest the partner could not reach the player before the first start zone.
  EXPECT_THROW(stagetool::BuildStage(Describe(R"({"kind": "Track", "environment": "E",
                   "obstacleGap": 30, "obstacles": ["S", "J couples"]})"),
                                     stagetool::Look{}),
               DescriptionError);
}

TEST(StageBuilder, TheFirstRunStageTeachesEachMoveOnceAtItsObstacle) {
  const Json stage = stagetool::BuildStage(
      Describe(R"({"kind": "Track", "environment": "E", "onboarding": true, "obstacleStart": 50,
                   "obstacleGap": 40, "obstacles": ["S ob", "J ob", "C ob", "-", "J couples ob"]})"),
      stagetool::Look{});
  const Json& steps = (*Child(stage, "Onboarding"))["children"];
  // Five entries give four steps, as the rest teaches nothing. The check also keeps the loop below
  // inside the expected table, because the loop runs to steps.size().
  ASSERT_EQ(steps.size(), 4u);
  const struct {
    int index;
    bool partner;
    const char* key;
    float z;
  } expected[] = {{0, false, "Spin", 40},
                  {1, false, "Jump", 80},
                  {2, false, "Crouch", 120},
                  // announced 1.1 s after contact, so met that much earlier
                  {1, true, "PartnerThrow", 178}};
  // The obstacles stand at 50, 90, 130 and 210. The first three steps come 10 before theirs; the
  // throw's comes 32 before, the same 10 plus 22 for its 1.1 s. Jump and throw share index 1, so
  // obPartner and prefKey are what tell them apart.
  for (size_t i = 0; i < steps.size(); ++i) {
    const Json& fields = Fields(steps[i], "OBTrigger");
    EXPECT_EQ(fields["index"], expected[i].index);
    EXPECT_EQ(fields["obPartner"], expected[i].partner);
    EXPECT_EQ(fields["prefKey"], expected[i].key);
    EXPECT_EQ(steps[i]["position"][2].get<float>(), expected[i].z);
  }
  EXPECT_EQ(Fields(stage, "Stage")["hasOnboarding"], true);
}

TEST(StageBuilder, ARinkGoesRoundItsTweenPositionsAndEndsOutsideTheGate) {
  const Json stage = stagetool::BuildStage(
      stagetool::ParseDescription(
          Json::parse(
              R"({"kind": "Rink", "environment": "E", "radii": [34, 22], "tweenPositions": 5,
                          "obstacleGap": 19, "obstacles": ["J", "S", "C", "J", "S", "C", "J"]})"),
          "stages/Rink 99.json"),
      stagetool::Look{});
  const Json& fields = Fields(stage, "Stage");
  // The description gives a count, and the stage holds that many positions.
  EXPECT_EQ(fields["tweenPositions"].size(), 5u);
  for (const char* key : {"endHolder", "endHolderEndPos", "obstacleHolder", "obstaclesEndPos"}) {
    EXPECT_TRUE(fields.contains(key)) << key;
  }
  EXPECT_EQ((*Child(stage, "Obstacles"))["children"].size(), 7u);
  // A rink's finish line is reached by the end sequence, never by the path: no trigger on it.
  EXPECT_FALSE(Child(stage, "Finish Line")->contains("components"));
  EXPECT_THROW(stagetool::BuildStage(
                   stagetool::ParseDescription(
                       Json::parse(R"({"kind": "Rink", "environment": "E", "obstacleGap": 60,
                                       "obstacles": ["J", "S", "C", "J", "S", "C", "J"]})"),
                       "stages/Rink 99.json"),
                   stagetool::Look{}),
               DescriptionError);
}

// A throw pressed at the last perfect moment lands with 0.3 s on the ice before the next start
// zone, at every speed a skater goes; closer obstacles after a throw are refused by name.
TEST(StageBuilder, AfterAThrowTheNextStartZoneWaitsUntilTheSkaterIsDown) {
  for (const float speed : {14.0f, 20.0f, 26.0f}) {
    SCOPED_TRACE(speed);
    const float spacing = stagetool::ThrowSpacing(speed);
    // Dividing by the speed turns the distance into seconds, so the margin left after landing must
    // come out the same at every speed. The sum below is 2.5475 s, which at speed 20 makes 50.95
    // units.
    EXPECT_NEAR(spacing / speed - throwtiming::Landing(0.3f, 1.55f), throwtiming::kMargin, 1e-4f);
    // Up and down take 1.05 of the throw's 1.55 s, after the perfect window and the wind-up.
    EXPECT_NEAR(spacing, speed * (0.3f + 0.32f + 1.55f * 1.05f + 0.3f), 1e-3f);
  }
  const struct {
    const char* obstacles;
    float gap;
    const char* error;  // nullptr: built
  } cases[] = {
      {R"(["S", "-", "J couples", "J couples"])", 30, "/obstacles/3: 30 units after the throw"},
      {R"(["S", "-", "J couples", "-", "J couples"])", 30, nullptr},
      {R"(["S", "-", "J couples", "C"])", 40, "/obstacles/3: 40 units after the throw"},
      {R"(["S", "-", "J couples", "-", "C"])", 25, "put 1 more rest"},
      {R"(["S", "-", "J couples", "-", "-", "C"])", 25, nullptr},
      {R"(["S", "-", "J couples", "C"])", 52, nullptr},
  };
  // The cases close in on the limit from both sides. A gap of 25 with one rest puts the next
  // obstacle 50 units on and is refused, while 52 is built; a second rest makes 75, which passes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.obstacles);
    const std::string text =
        std::string(R"({"kind": "Track", "environment": "E", "obstacleGap": )") +
        std::to_string(c.gap) + R"(, "obstacles": )" + c.obstacles + "}";
    std::string error = "no error";
    try {
      stagetool::BuildStage(Describe(text), stagetool::Look{});
    } catch (const DescriptionError& e) {
      error = e.what();
    }
    if (c.error == nullptr) {
      EXPECT_EQ(error, "no error");
    } else {
      // Only a part of the message is looked for, so the wording around it may change freely.
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

// On a bend as tight as a rink's ends and tighter, the start zone stands on the path a zone's
// distance before the obstacle, across the way: the skater's capsule on the path goes through
// its middle.
TEST(StageBuilder, ARinkStartZoneLiesAcrossThePathOnEveryBend) {
  for (const float radius : {60.0f, 30.0f, 20.0f, 14.0f, 10.0f}) {
    SCOPED_TRACE("curvature 1/" + std::to_string(radius));
    std::vector<glm::vec3> points;
    // Six points 60 degrees apart on a flat circle, so the radius alone sets how tight the bend
    // is.
    for (int i = 0; i < 6; ++i) {
      const float a = glm::two_pi<float>() * static_cast<float>(i) / 6.0f;
      points.push_back({radius * std::cos(a), 0.0f, radius * std::sin(a)});
    }
    const engine::tween::CatmullRomPath path(points, 20);
    const float at = path.Length() * 0.4f;
    const stagetool::RinkZonePose zone = stagetool::RinkZone(path, at);
    // The obstacle's frame as the builder places it: on the path, turned along it.
    const glm::vec3 body = path.PointAtDistance(at);
    // The direction is taken from two points one unit apart, centred on the obstacle. With
    // atan2(x, z) a yaw of zero faces +Z, and a path running along +X gives 90 degrees, which
    // matches a turn about +Y.
    const glm::vec3 ahead = path.PointAtDistance(at + 0.5f) - path.PointAtDistance(at - 0.5f);
    const float yaw = std::atan2(ahead.x, ahead.z);
    const glm::mat4 obstacle =
        glm::rotate(glm::translate(glm::mat4(1.0f), body), yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    // The zone's offset and yaw are relative to the obstacle's frame. The offset is applied before
    // the turn, so the yaw swings the box about its own centre without moving it.
    const glm::mat4 box = glm::rotate(glm::translate(obstacle, zone.local), glm::radians(zone.yaw),
                                      glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 centre(box * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    const glm::vec3 onPath = path.PointAtDistance(at - stagetool::kRinkStartZone);
    // Height is left out: only the position on the ice has to match.
    EXPECT_LT(glm::length(glm::vec2(centre.x - onPath.x, centre.z - onPath.z)), 0.05f);
    // Across the way: the box's depth runs along the path there.
    const glm::vec3 along = path.PointAtDistance(at - stagetool::kRinkStartZone + 0.5f) -
                            path.PointAtDistance(at - stagetool::kRinkStartZone - 0.5f);
    const glm::vec3 depth = glm::normalize(glm::vec3(box * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)));
    // A dot product of 0.999 allows about 2.6 degrees of error. Its sign counts as well, so a box
    // turned back to front fails.
    EXPECT_GT(glm::dot(depth, glm::normalize(along)), 0.999f);
    // With its radius of 0.35 added at both ends, the capsule reaches from the ice at 0 up to
    // 1.93.
    const startzone::Capsule skater{onPath + glm::vec3(0.0f, 0.35f, 0.0f),
                                    onPath + glm::vec3(0.0f, 1.58f, 0.0f), 0.35f};
    // The bound is close to the capsule's whole radius, so merely grazing the box is not enough.
    EXPECT_LT(startzone::Clearance(skater, box, glm::vec3(0.0f), stagetool::kStartZoneSize), -0.3f);
  }
}

// Each pad's material shows its own cell of the numbers' texture, with the whole number inside
// it: a wrong offset would put x11 on the twelfth pad, a cell too small would cut "x12" short.
TEST(PadLabels, EachNumberShowsItsOwnWholeCell) {
  const auto files = stagetool::padlabels::Files(stagetool::padlabels::DefaultFont());
  std::string pattern = (std::filesystem::temp_directory_path() / "axel-pads-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so pattern holds the real directory name from here on.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path png = std::filesystem::path(pattern) / "labels.png";
  // The stream is a temporary, closed at the end of this statement, so the picture is fully
  // written before LoadPng reads it.
  std::ofstream(png, std::ios::binary)
      << files.at(std::filesystem::path("Resources/Levels/Textures/Pad Labels.png"));
  engine::LogCapture quiet;
  const std::shared_ptr<engine::Texture2D> texture = engine::Texture2D::LoadPng(png.string());
  // Removed before the assertion, so the directory goes even when loading failed. The checks below
  // use only the pixels in memory.
  std::filesystem::remove_all(pattern);
  ASSERT_TRUE(texture);
  // Alpha at texture coordinates (v up, as the loader flips the rows).
  const auto ink = [&](int x, int y) {
    // Four bytes a texel with alpha last. Faint smoothed edges of a digit, at 128 or less, do not
    // count as ink.
    return texture->Pixels()[(static_cast<size_t>(y) * texture->Width() + x) * 4 + 3] > 128;
  };
  std::set<std::pair<int, int>> cells;
  for (int n = 1; n <= stagetool::padlabels::kPadLabels; ++n) {
    SCOPED_TRACE(n);
    const engine::Json material = engine::Json::parse(files.at(
        std::filesystem::path("Resources") / (stagetool::padlabels::MaterialPath(n) + ".json")));
    const engine::Json& fields = material["fields"];
    const glm::vec2 scale(fields["textureScale"][0].get<float>(),
                          fields["textureScale"][1].get<float>());
    const glm::vec2 offset(fields["textureOffset"][0].get<float>(),
                           fields["textureOffset"][1].get<float>());
    // The quad's corners in the texture, in texels.
    const glm::vec2 a = offset * glm::vec2(texture->Width(), texture->Height());
    const glm::vec2 b = (offset + scale) * glm::vec2(texture->Width(), texture->Height());
    // A negative scale mirrors the texture and swaps the corners, so they are sorted first: offset
    // 0.5 and scale -0.25 on a width of 256 give 128 and 64, hence x0 = 64. Rounding absorbs the
    // float error of the fractions.
    const int x0 = static_cast<int>(std::round(std::min(a.x, b.x)));
    const int x1 = static_cast<int>(std::round(std::max(a.x, b.x)));
    const int y0 = static_cast<int>(std::round(std::min(a.y, b.y)));
    const int y1 = static_cast<int>(std::round(std::max(a.y, b.y)));
    EXPECT_TRUE(cells.insert({x0, y0}).second) << "a cell another number shows";
    int inside = 0;
    int onEdge = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (!ink(x, y)) continue;
        ++inside;
        // The border is two texels wide: in a cell from 0 to 64, columns 0, 1, 62 and 63 belong to
        // it.
        if (x < x0 + 2 || x >= x1 - 2 || y < y0 + 2 || y >= y1 - 2) ++onEdge;
      }
    }
    // Without this a blank cell would pass, since it has no ink on its edge either.
    EXPECT_GT(inside, (x1 - x0) * (y1 - y0) / 10) << "hardly any of the number shows";
    EXPECT_EQ(onEdge, 0) << "the number runs into its cell's edge";
  }
}

TEST(PadLabels, AFaceThatCannotBeReadIsNamed) {
  try {
    stagetool::padlabels::Files("/nonexistent/Face.ttf");
    // FAIL records the failure and returns from the test rather than throwing, so the handler
    // below does not swallow it.
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent/Face.ttf"), std::string::npos)
        << error.what();
  }
}

}  // namespace

// A rink level ends at its seventh obstacle, so its score weighs only what comes before: the
// obstacles standing after it leave the score as it is, while closer obstacles, more changes of
// move and a lap bent in further each make it harder.
TEST(DifficultyScore, ARinkIsScoredUpToItsSeventhObstacle) {
  // The fields go in after a comma and the brace is closed here, so callers pass bare members with
  // no comma at either end.
  const auto score = [](const std::string& fields) {
    return stagetool::DifficultyScore(stagetool::ParseDescription(
        Json::parse(R"({"kind": "Rink", "environment": "E", "radii": [62, 40], )" + fields + "}"),
        "stages/Rink 99.json"));
  };
  const std::string gap = R"("tweenPositions": 6, "obstacleGap": )";
  // The array is left open on purpose: callers close it with "]" or append further obstacles
  // first.
  const std::string seven = R"(, "obstacles": ["J", "J", "S", "S", "C", "C", "J")";
  const float base = score(gap + "19" + seven + "]");
  EXPECT_NEAR(score(gap + "19" + seven + R"(, "S", "C", "J", "S"])"), base, 1e-4f);
  struct Harder {
    const char* what;
    std::string fields;
  };
  // Each variant changes one thing from the base. The base order J J S S C C J changes move three
  // times, the alternating one six times, with the same seven obstacles and gap.
  for (const Harder& harder : {
           Harder{"closer obstacles", gap + "16" + seven + "]"},
           Harder{"more changes of move",
                  gap + R"(19, "obstacles": ["J", "S", "C", "J", "S", "C", "J"])"},
           Harder{"a wobbling lap", R"("wobble": 0.2, )" + gap + "19" + seven + "]"},
       }) {
    // The margin of 0.3 asks for a real difference, far above the 1e-4 allowed where the score
    // must stay the same.
    EXPECT_GT(score(harder.fields), base + 0.3f) << harder.what;
  }
}
