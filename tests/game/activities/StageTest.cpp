/*
 * Checks how a stage dresses its scene, moves its obstacle holder and refuses unusable content.
 * The environment tests write a small scene and its materials to temporary content, run one frame
 * and compare the whole resulting look with the starting look plus the changes a table row lists,
 * so an unwanted change fails as surely as a missing one. Two single tests cover which dresser
 * components win and how the holder tweens. The last group breaks one value in a copy of a real
 * document and expects loading to fail with a single error that names the place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/serial/Json.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "game/activities/Stage.h"
#include "game/testkit/GameTestKit.h"
#include "game/ui/collections/FlagsConfig.h"

namespace {

using engine::AmbientMode;
using engine::FogMode;

// What a stage's look can change: the scene's sky, ambient light and fog, the sun's colour and
// the background's materials.
struct Look {
  // Materials are held as resource paths and turned into objects only when compared. The test
  // fills this one in before a row's changes are applied.
  std::string skybox;
  // These defaults repeat the RenderSettings, sun and materials that Load writes into the scene.
  // Change both together, or each row that leaves the value alone will fail.
  AmbientMode ambientMode = AmbientMode::Flat;
  glm::vec4 ambientSky{0.3f, 0.3f, 0.3f, 1.0f};
  glm::vec4 ambientEquator{0.3f, 0.3f, 0.3f, 1.0f};
  glm::vec4 ambientGround{0.3f, 0.3f, 0.3f, 1.0f};
  glm::vec4 ambientLight{0.3f, 0.3f, 0.3f, 1.0f};
  bool fog = true;
  FogMode fogMode = FogMode::ExponentialSquared;
  glm::vec4 fogColor{0.1f, 0.1f, 0.1f, 1.0f};
  float fogStart = 1.0f;
  float fogEnd = 2.0f;
  float fogDensity = 0.5f;
  glm::vec4 sun{1.0f, 1.0f, 1.0f, 1.0f};
  std::string building = "Mats/Old";
  std::string quad = "Mats/Old";
};

// Red, green and blue are the changer's sky, equator and ground colours, and grey is its ambient
// light. Red is also its sun colour. They must match the JSON below, because the comparison is
// exact.
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.0f};
// The fog colour of Envs/Lake, which both the fixture and the dresser test write. The changer's
// own fog colour is black, so the two sources can be told apart.
constexpr glm::vec4 kEnvironmentFog{0.9f, 0.8f, 0.7f, 1.0f};

// The changer's values that differ from the scene's starting look, so a copied value shows.
const char* const kChangerColours =
    R"("ambientSkyColor": [1, 0, 0, 1], "ambientEquatorColor": [0, 1, 0, 1],
       "ambientGroundColor": [0, 0, 1, 1], "ambientLightColor": [0.5, 0.5, 0.5, 1],
       "fogDensity": 0.03, "fogColor": [0, 0, 0, 1], "fogStartDistance": 7,
       "fogEndDistance": 8, "directionalLight": "sun", "directionalLightColor": [1, 0, 0, 1])";

// One row of the table: which parts the stage gets, and how the look should differ from the start.
// The three flags choose the environment and the two dresser components independently.
struct EnvironmentCase {
  const char* name;
  bool environment;
  bool stageBg;
  bool lightingChanger;
  // Written without a leading or trailing comma, since Load puts in the separator.
  std::string changerFields;  // beside kChangerColours
  // Edits a look that already holds the scene's starting values, so an empty function means that
  // nothing may change.
  std::function<void(Look&)> expect;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of EnvironmentCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const EnvironmentCase& row, std::ostream* out) {
  *out << row.name;
}

class StageEnvironmentTest : public ::testing::TestWithParam<EnvironmentCase> {
 protected:
  void SetUp() override {
    // Old, Building and Quad have the same contents and differ only by path. That is enough,
    // because the checks compare material pointers.
    content.WriteResource("Mats/Old", R"({"type": "Material"})");
    content.WriteResource("Mats/Building", R"({"type": "Material"})");
    content.WriteResource("Mats/Quad", R"({"type": "Material"})");
    content.WriteResource("Mats/OldSky",
                          R"({"type": "Material", "fields": {"shader": "SkyGradient"}})");
    content.WriteResource("Mats/NewSky",
                          R"({"type": "Material", "fields": {"shader": "SkyGradient"}})");
    // The fog distances 20 and 120 differ from the scene's 1 and 2 and from the changer's 7 and 8,
    // so a wrong source shows up in the result.
    content.WriteResource("Envs/Lake", R"({"type": "EnvironmentConfig", "fields": {
        "buildingsColor": "Mats/Building", "quadsMaterials": "Mats/Quad",
        "skyboxMaterial": "Mats/NewSky", "fogColor": [0.9, 0.8, 0.7, 1],
        "fogStartDistance": 20, "fogEndDistance": 120}})");
  }

  // A scene lit by settings of its own (the starting Look) and a stage with its dressers.
  void Load(const EnvironmentCase& row) {
    // A null environment is written out explicitly; this is the case that must end in the warning.
    std::string stageComponents =
        std::string(R"({"type": "Stage", "fields": {"environmentConfig": )") +
        (row.environment ? R"("Envs/Lake")" : "null") + "}}";
    if (row.stageBg) {
      // These names are the ids of the child objects further down, not their display names. Two
      // buildings are listed so that handling only the first would be noticed.
      stageComponents += R"(, {"type": "StageBG", "fields": {"bgBuildings": ["house", "tower"],
                               "bgQuads": ["backdrop"]}})";
    }
    if (row.lightingChanger) {
      // The separator is added only when the row has fields of its own. For example, "useFog":
      // false is followed by a comma and then the shared colours, while an empty string adds
      // nothing, as a leading comma would be invalid JSON.
      stageComponents += R"(, {"type": "LightingChanger", "fields": {)" + row.changerFields +
                         (row.changerFields.empty() ? "" : ", ") + kChangerColours + "}}";
    }
    // Each painted child starts with Mats/Old, so both a repaint and the lack of one are visible.
    const std::string painted =
        R"("components": [{"type": "MeshRenderer", "fields": {"primitive": {"shape": "Box"},
                          "materials": ["Mats/Old"]}}])";
    content.WriteScene("Stage", R"({"objects": [
      {"name": "Lighting", "components": [{"type": "RenderSettings", "fields": {
         "skybox": "Mats/OldSky", "ambientMode": "Flat", "ambientSkyColor": [0.3, 0.3, 0.3, 1],
         "ambientEquatorColor": [0.3, 0.3, 0.3, 1], "ambientGroundColor": [0.3, 0.3, 0.3, 1],
         "ambientLight": [0.3, 0.3, 0.3, 1], "fog": true, "fogMode": "ExponentialSquared",
         "fogColor": [0.1, 0.1, 0.1, 1], "fogStartDistance": 1, "fogEndDistance": 2,
         "fogDensity": 0.5}}]},
      {"name": "Sun", "id": "sun", "components": [{"type": "Light", "fields": {"color": [1, 1, 1, 1]}}]},
      {"name": "Stage", "components": [)" +
                                    stageComponents + R"(], "children": [
         {"name": "House", "id": "house", )" +
                                    painted + R"(},
         {"name": "Tower", "id": "tower", )" +
                                    painted + R"(},
         {"name": "Backdrop", "id": "backdrop", )" +
                                    painted + R"(}]}]})");
    // ASSERT_NE returns from the function on failure, which is why Load has to return void.
    ASSERT_NE(world.Enter("Stage"), nullptr);
  }

  // Comparing by pointer relies on repeated loads of one path giving the same material object.
  engine::Material* Mat(const std::string& path) {
    return engine::Resources::Load<engine::Material>(path).Get();
  }
  // Looks for a direct child of the stage, so "House" becomes "Stage/House". The child and its
  // renderer must exist, since nothing on the way is checked for null.
  engine::Material* MaterialOf(const std::string& name) {
    return world.engine.ActiveScene()
        ->Find("Stage/" + name)
        ->GetComponent<engine::MeshRenderer>()
        ->sharedMaterial();
  }

  // Uses EXPECT throughout so that one run reports all the differences. Colours and distances are
  // compared exactly because they should be copied, not calculated.
  void ExpectLook(const Look& want) {
    const engine::RenderSettings& scene = engine::RenderSettings::Current();
    EXPECT_EQ(scene.skybox.Get(), Mat(want.skybox));
    EXPECT_EQ(scene.ambientMode, want.ambientMode);
    EXPECT_EQ(scene.ambientSkyColor, want.ambientSky);
    EXPECT_EQ(scene.ambientEquatorColor, want.ambientEquator);
    EXPECT_EQ(scene.ambientGroundColor, want.ambientGround);
    EXPECT_EQ(scene.ambientLight, want.ambientLight);
    EXPECT_EQ(scene.fog, want.fog);
    EXPECT_EQ(scene.fogMode, want.fogMode);
    EXPECT_EQ(scene.fogColor, want.fogColor);
    EXPECT_EQ(scene.fogStartDistance, want.fogStart);
    EXPECT_EQ(scene.fogEndDistance, want.fogEnd);
    EXPECT_EQ(scene.fogDensity, want.fogDensity);
    EXPECT_EQ(world.engine.ActiveScene()->Find("Sun")->GetComponent<engine::Light>()->color,
              want.sun);
    EXPECT_EQ(MaterialOf("House"), Mat(want.building));
    EXPECT_EQ(MaterialOf("Tower"), Mat(want.building));
    EXPECT_EQ(MaterialOf("Backdrop"), Mat(want.quad));
  }

  // Declared before the content, so it is built first and destroyed last.
  gametest::GameWorld world;
  gametest::TempContent content;
};

TEST_P(StageEnvironmentTest, TheFirstFrameAppliesWhatTheSwitchesAllow) {
  const EnvironmentCase& row = GetParam();
  Load(row);
  // Starts after Load, so only messages from the first frame are counted and not those from
  // loading the scene.
  engine::LogCapture log;
  world.engine.RunFrames(1);
  Look want;
  // The starting sky has to be set before the row runs, because a row may replace it.
  want.skybox = "Mats/OldSky";
  row.expect(want);
  ExpectLook(want);
  const std::vector<std::string> warnings = log.Texts(engine::LogLevel::Warning);
  if (row.environment) {
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
  } else {
    // Comparing the whole list demands exactly this one warning; a repeated or additional one
    // fails too.
    EXPECT_EQ(warnings,
              std::vector<std::string>{"Stage (Stage): " + std::string(Stage::kNoEnvironment)});
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// The background is painted whenever there is a StageBG and an environment.
void Painted(Look& look) {
  // Has the same signature as a row's expect function, so it can serve as one directly, as the
  // last row does, or be called first by rows that change more.
  look.building = "Mats/Building";
  look.quad = "Mats/Quad";
}

// The first row turns switches on without an environment and still expects the starting look, fog
// included. Each row's name becomes part of the test name, so it must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, StageEnvironmentTest,
    ::testing::Values(
        EnvironmentCase{"NoEnvironmentWarnsAndChangesNothing", false, true, true,
                        R"("useFog": true, "useSkyboxSettings": true)", [](Look&) {}},
        EnvironmentCase{"FogSwitchedOffTurnsTheScenesFogOff", true, true, true,
                        R"("useFog": false)",
                        [](Look& l) {
                          Painted(l);
                          l.fog = false;
                        }},
        EnvironmentCase{"LinearFogTakesTheEnvironmentsColourAndDistances", true, true, true,
                        R"("useFog": true, "fogMode": "Linear")",
                        [](Look& l) {
                          Painted(l);
                          l.fogMode = FogMode::Linear;
                          l.fogColor = kEnvironmentFog;
                          // The distances come from the environment, not from the changer's 7 and
                          // 8. The density stays at the scene's 0.5 although the changer offers
                          // 0.03.
                          l.fogStart = 20.0f;
                          l.fogEnd = 120.0f;
                        }},
        EnvironmentCase{"ExponentialFogTakesTheDensityNotTheDistances", true, true, true,
                        R"("useFog": true, "fogMode": "Exponential")",
                        [](Look& l) {
                          Painted(l);
                          l.fogMode = FogMode::Exponential;
                          l.fogColor = kEnvironmentFog;
                          // The density comes from the changer while the colour comes from the
                          // environment. The distances keep the scene's 1 and 2.
                          l.fogDensity = 0.03f;
                        }},
        EnvironmentCase{"ExponentialSquaredFogTakesTheDensityNotTheDistances", true, true, true,
                        R"("useFog": true, "fogMode": "ExponentialSquared")",
                        [](Look& l) {
                          Painted(l);
                          // No mode is set here because the scene already starts with
                          // ExponentialSquared.
                          l.fogColor = kEnvironmentFog;
                          l.fogDensity = 0.03f;
                        }},
        EnvironmentCase{"SkyboxAmbientSetsTheModeAlone", true, true, true,
                        R"("useEnvironmentSettings": true, "ambientMode": "Skybox")",
                        [](Look& l) {
                          Painted(l);
                          // The row does not mention useFog, and an unset switch counts as off, so
                          // the scene's fog goes out. The same holds for the later rows that leave
                          // it out.
                          l.fog = false;
                          l.ambientMode = AmbientMode::Skybox;
                        }},
        EnvironmentCase{"GradientAmbientSetsItsThreeColours", true, true, true,
                        R"("useEnvironmentSettings": true, "ambientMode": "Trilight")",
                        [](Look& l) {
                          Painted(l);
                          l.fog = false;
                          l.ambientMode = AmbientMode::Trilight;
                          // Only the three gradient colours move; the flat ambient light keeps 0.3
                          // although the changer holds 0.5.
                          l.ambientSky = kRed;
                          l.ambientEquator = kGreen;
                          l.ambientGround = kBlue;
                        }},
        EnvironmentCase{"FlatAmbientSetsTheLightColour", true, true, true,
                        R"("useEnvironmentSettings": true, "ambientMode": "Flat")",
                        [](Look& l) {
                          Painted(l);
                          l.fog = false;
                          // The scene is already in Flat mode, so the light colour is the only
                          // visible change. The gradient colours stay at 0.3 each.
                          l.ambientLight = kGrey;
                        }},
        EnvironmentCase{"CustomAmbientSetsTheModeAlone", true, true, true,
                        R"("useEnvironmentSettings": true, "ambientMode": "Custom")",
                        [](Look& l) {
                          Painted(l);
                          l.fog = false;
                          l.ambientMode = AmbientMode::Custom;
                        }},
        EnvironmentCase{"AmbientSwitchedOffKeepsTheScenesAmbient", true, true, true,
                        R"("useEnvironmentSettings": false, "ambientMode": "Trilight")",
                        [](Look& l) {
                          Painted(l);
                          // The changer asks for Trilight, but with its switch off neither the
                          // mode nor the colours are taken.
                          l.fog = false;
                        }},
        EnvironmentCase{"SkyboxComesFromTheEnvironment", true, true, true,
                        R"("useSkyboxSettings": true, "skyboxMaterial": "Mats/OldSky")",
                        [](Look& l) {
                          Painted(l);
                          l.fog = false;
                          // The changer names Mats/OldSky as its own skybox, so seeing NewSky
                          // shows that the environment's sky wins.
                          l.skybox = "Mats/NewSky";
                        }},
        EnvironmentCase{"SunColour", true, true, true, R"("useLightSettings": true)",
                        [](Look& l) {
                          Painted(l);
                          l.fog = false;
                          l.sun = kRed;
                        }},
        EnvironmentCase{"WithoutStageBGTheLightingStillApplies", true, false, true,
                        R"("useFog": false)", [](Look& l) { l.fog = false; }},
        EnvironmentCase{"WithoutLightingChangerTheBackgroundStillApplies", true, true, false, "",
                        Painted}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StageTest, DressersNamedOnTheStageWinOverItsOwn) {
  gametest::GameWorld world;
  gametest::TempContent content;
  content.WriteResource("Mats/Quad", R"({"type": "Material"})");
  content.WriteResource("Envs/Lake", R"({"type": "EnvironmentConfig", "fields": {
      "quadsMaterials": "Mats/Quad", "fogColor": [0.9, 0.8, 0.7, 1]}})");
  // The stage carries a StageBG and a LightingChanger of its own and also refers by id to a pair
  // on its children. Only the child StageBG lists the quad.
  content.WriteScene("Stage", R"({"objects": [{"name": "Stage", "components": [
      {"type": "Stage", "fields": {"environmentConfig": "Envs/Lake", "stageBg": "bg",
                                   "lightingChanger": "light"}},
      {"type": "StageBG"}, {"type": "LightingChanger"}],
    "children": [
      {"name": "Dressers", "id": "bg", "components": [{"type": "StageBG", "fields": {"bgQuads": ["quad"]}}]},
      {"name": "Light", "id": "light", "components": [{"type": "LightingChanger"}]},
      {"name": "Quad", "id": "quad", "components": [{"type": "MeshRenderer"}]}]}]})");
  engine::Scene* scene = world.Enter("Stage");
  ASSERT_NE(scene, nullptr);
  world.engine.RunFrames(1);
  auto* own = scene->Find("Stage")->GetComponent<LightingChanger>();
  auto* named = scene->Find("Stage/Light")->GetComponent<LightingChanger>();
  // Applying the environment writes its fog colour into the changer that was used, so the field
  // tells which of the two that was.
  EXPECT_EQ(named->fogColor, kEnvironmentFog);
  // The stage's own changer must still hold what a newly constructed one holds.
  EXPECT_EQ(own->fogColor, LightingChanger().fogColor);
  // The quad starts with no material and the stage's own StageBG does not list it, so this
  // material can only have come through the named one.
  EXPECT_EQ(scene->Find("Stage/Quad")->GetComponent<engine::MeshRenderer>()->sharedMaterial(),
            engine::Resources::Load<engine::Material>("Mats/Quad").Get());
}

TEST(StageTest, HoldersTweenToTheirEndMarkersAndATrackStageWithoutThemHasNothingToMove) {
  gametest::GameWorld world;
  engine::Scene* scene = world.engine.ActiveScene();
  engine::GameObject* root = scene->CreateGameObject("Stage");
  auto* stage = root->AddComponent<Stage>();
  engine::GameObject* holder = scene->CreateGameObject("Obstacles", root);
  engine::GameObject* away = scene->CreateGameObject("Obstacles End", root);
  holder->transform()->SetPosition({0, 0, 10});
  away->transform()->SetPosition({0, -20, 10});
  // Neither a holder nor an end marker is set yet, so both calls must cope with the missing
  // references and return a tween that is not running.
  EXPECT_FALSE(stage->TweenObstacles(1.0f).IsActive());
  EXPECT_FALSE(stage->TweenEndHolder(1.0f).IsActive());

  stage->obstacleHolder.Reset(holder->transform());
  stage->obstaclesEndPos.Reset(away->transform());
  EXPECT_TRUE(stage->TweenObstacles(1.0f).IsActive());
  // Thirty frames are about half of the one second tween. A linear move from 0 to -20 would be at
  // -10 by now, so an ease-out must lie between -10 and -20.
  world.engine.RunFrames(30);
  const float halfway = holder->transform()->position().y;
  EXPECT_LT(halfway, -10.0f) << "eases out: past the middle at half time";
  EXPECT_GT(halfway, -20.0f);
  // Seventy frames in all, some ten more than the tween needs. The exact comparison that follows
  // requires it to land on the marker without overshoot or rounding.
  world.engine.RunFrames(40);
  EXPECT_EQ(holder->transform()->position(), glm::vec3(0, -20, 10));
}

// Content the types accept but a level cannot use: each is refused as it loads, in one line
// naming the file and the place in it, instead of failing in the middle of a level.
struct HostileContent {
  // Becomes part of the test name, so it is limited to letters, digits and underscores.
  const char* name;
  const char* document;  // below Resources/
  const char* type;      // "template" or "FlagsConfig"
  const char* pointer;   // where the value is put
  const char* value;
  // Matched as part of the error, so it may stop before the message ends, but it has to start with
  // the place.
  const char* problem;  // from the place the line names: "/children/0/position/1: ..."
};

// Holds no state; the test builds its own world and content for each case.
class StageDocuments : public ::testing::TestWithParam<HostileContent> {};

TEST_P(StageDocuments, AreRefusedAtLoadingNamingTheFileAndThePlace) {
  const HostileContent& c = GetParam();
  gametest::GameWorld world;
  gametest::TempContent content;
  // The rest of the real content, for what the documents name.
  const std::filesystem::path resources = std::filesystem::path(AXEL_ASSETS_DIR) / "Resources";
  // Only the top level entries of the real content are linked, which brings in all that lies below
  // them. References inside the broken document then still resolve, so the planted value is the
  // one thing wrong with it.
  for (const auto& entry : std::filesystem::directory_iterator(resources)) {
    const std::filesystem::path mine = content.Dir() / "Resources" / entry.path().filename();
    // Creating a link over an existing entry would throw, and entries the temporary content
    // already has are to be kept.
    if (!std::filesystem::exists(mine))
      std::filesystem::create_directory_symlink(entry.path(), mine);
  }
  const std::filesystem::path real = resources / (std::string(c.document) + ".json");
  engine::Json document = engine::Json::parse(std::ifstream(real));
  // Replaces a single value and leaves the rest of the real document as it is. The text is parsed
  // first, so "[null]" becomes an array holding a null, not a string.
  document[engine::Json::json_pointer(c.pointer)] = engine::Json::parse(c.value);
  // The folder must not share a name with a linked one, or the write would follow the link into
  // the real content.
  const std::string file = content.WriteResource("Hostile/Document", document.dump());
  engine::LogCapture log;
  // The target type selects which checks run. Anything other than "template" is loaded as a
  // FlagsConfig.
  const bool loaded =
      std::string_view(c.type) == "template"
          ? static_cast<bool>(engine::Resources::Load<engine::Template>("Hostile/Document"))
          : static_cast<bool>(engine::Resources::Load<FlagsConfig>("Hostile/Document"));
  EXPECT_FALSE(loaded);
  const std::vector<std::string> errors = log.Texts(engine::LogLevel::Error);
  // Fatal, because the next checks read errors[0]. One bad value must give one line, with no
  // further errors from whatever tried to use the document.
  ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
  EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(std::string(" at ") + c.problem), std::string::npos) << errors[0];
}

// The reported place can be deeper than the one replaced. Putting [0, 1e39, 0] at
// /children/0/position is reported at /children/0/position/1, the element at fault. 1e39 is valid
// JSON and fits a double, but it exceeds the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageDocuments,
    ::testing::Values(
        HostileContent{"NoEndPoints", "Levels/Track/Track 01", "template",
                       "/components/0/fields/endPoints", "[]",
                       "/components/0/fields/endPoints: a stage needs at least one end point"},
        HostileContent{"NullEndPoint", "Levels/Rink/Rink 01", "template",
                       "/components/0/fields/endPoints", "[null]",
                       "/components/0/fields/endPoints: an end point must name"},
        HostileContent{"FarPosition", "Levels/Track/Track 01", "template", "/children/0/position",
                       "[0, 1e39, 0]",
                       "/children/0/position/1: 1e+39 is out of range for a number"},
        HostileContent{"FarScale", "Levels/Rink/Rink 01", "template", "/children/0/scale",
                       "[1, 1, -1e39]", "/children/0/scale/2: -1e+39 is out of range"},
        HostileContent{"NoFlags", "Configs/FlagsConfig", "FlagsConfig", "/fields/flagSprites", "[]",
                       "/fields/flagSprites: a flag configuration needs at least one flag"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
