/*
 * Tests how a gem draws its kind, what it pays and how large it is drawn. The thresholds and the
 * screen cap are static functions, so tables of plain numbers cover them without a scene. The
 * fixture builds a small ice scene in which ActivityStart makes a gem draw its kind, which sets
 * its value and the model shown; the player's touch then pays that value through AddToWallet,
 * which the fixture records. The last test moves a camera about a whole level and compares a gem's
 * model scale with its trigger.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/activities/GemPickup.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/LevelWorld.h"
#include "game/testkit/GameTestKit.h"

namespace {

using Kind = GemPickup::GemKind;

// The percentages are fractions per level above the first: 0.02 at level 3 puts the gold threshold
// at (3 - 1) x 0.02 x 100 = 4 on the roll's scale.
struct DrawCase {
  const char* name;
  float roll;
  int level;
  float goldPct;
  float bluePct;
  Kind expected;
};

// GoogleTest finds this by the argument's namespace and prints the row's name on a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const DrawCase& row, std::ostream* out) {
  *out << row.name;
}

class GemDrawTest : public ::testing::TestWithParam<DrawCase> {};

// Both thresholds include their edge, and gold is decided before blue. Blue's is counted from zero
// too, not from the end of gold: at level 3 it is 2 x 0.05 x 100 = 10, not 4 + 10.
TEST_P(GemDrawTest, TheRollFallsBelowAThresholdCountedFromZero) {
  const DrawCase& row = GetParam();
  EXPECT_EQ(GemPickup::DrawGem(row.roll, row.level, row.goldPct, row.bluePct), row.expected);
}

// At level 20 gold ends at 19 x 0.02 x 100 = 38 and blue at 19 x 0.05 x 100 = 95, so 50 is blue
// and 96 purple. A row's name ends up in the test's name, so it must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Draws, GemDrawTest,
    ::testing::Values(
        // Gold up to 4, blue above 4 up to 10 at level 3 with 0.02 and 0.05.
        DrawCase{"LevelThreeZero", 0.0f, 3, 0.02f, 0.05f, Kind::Gold},
        DrawCase{"LevelThreeGoldEdge", 4.0f, 3, 0.02f, 0.05f, Kind::Gold},
        DrawCase{"LevelThreeJustPastGold", 4.001f, 3, 0.02f, 0.05f, Kind::Blue},
        DrawCase{"LevelThreeBlueEdge", 10.0f, 3, 0.02f, 0.05f, Kind::Blue},
        DrawCase{"LevelThreeJustPastBlue", 10.001f, 3, 0.02f, 0.05f, Kind::Purple},
        DrawCase{"LevelThreeTop", 100.0f, 3, 0.02f, 0.05f, Kind::Purple},
        // Never upgraded: both thresholds are 0, so only a roll of exactly 0 is gold.
        DrawCase{"LevelOneZero", 0.0f, 1, 0.02f, 0.05f, Kind::Gold},
        DrawCase{"LevelOneAnythingElse", 0.0001f, 1, 0.02f, 0.05f, Kind::Purple},
        // Blue below gold is hidden under it.
        DrawCase{"BlueUnderGoldIsGold", 4.0f, 3, 0.05f, 0.02f, Kind::Gold},
        DrawCase{"BlueUnderGoldPastGold", 10.5f, 3, 0.05f, 0.02f, Kind::Purple},
        DrawCase{"HighLevelBlue", 50.0f, 20, 0.02f, 0.05f, Kind::Blue},
        DrawCase{"HighLevelPurple", 96.0f, 20, 0.02f, 0.05f, Kind::Purple}),
    [](const auto& info) { return std::string(info.param.name); });

// Gems on the ice with a configuration library and a live bus, and a skater-sized capsule.
class GemPickupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content.WriteResource("Configs/GemOdds", R"({"type": "UpgradeConfig", "fields": {
        "goldGemPct": 0.5, "blueGemPct": 0.5}})");
    content.WriteResource("Effects/Sparkle", R"({"name": "Sparkle"})");
    // The value of 3 is neither the 1 of a purple gem nor the 5 of a gold one, so a test can tell
    // an untouched gem from one that has drawn.
    content.WriteResource("Gems/Gem", R"({"name": "Gem", "components": [
        {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.5}},
        {"type": "Rigidbody", "fields": {"isKinematic": true}},
        {"type": "GemPickup", "fields": {"pickupEffectTemplate": "Effects/Sparkle",
          "modelPurpleGem": "purple", "modelBlueGem": "blue", "modelGoldGem": "gold", "value": 3}}],
      "children": [{"name": "Purple", "id": "purple"}, {"name": "Blue", "id": "blue", "active": false},
                   {"name": "Gold", "id": "gold", "active": false}]})");
    // The first gem lies on the skater's path and is turned by 45 degrees, so that an effect
    // copying its rotation would show. The plain gem is 30 units to the side, out of the skater's
    // reach, and has only its purple model.
    content.WriteScene("Ice", R"({"objects": [
      {"name": "Services", "components": [{"type": "ConfigLibrary", "fields": {"mainConfigs": ["Configs/GemOdds"]}}]},
      {"template": "Gems/Gem", "position": [0, 0, 5], "rotation": {"euler": [0, 45, 0]}},
      {"template": "Gems/Gem", "name": "Plain Gem", "position": [30, 0, 0], "overrides": [
        {"type": "GemPickup", "fields": {"modelBlueGem": null, "modelGoldGem": null}}]}]})");
    GameEvents::Init();
    scene = world.Enter("Ice");
    ASSERT_NE(scene, nullptr);
    scene->Find("Services")->GetComponent<ConfigLibrary>()->Init();
    // Keeps one entry per payment, so a gem paid twice would show as two entries.
    GameEvents::Receive<GameEvents::AddToWallet>().Subscribe(
        [this](const GameEvents::AddToWallet& r) { paid.push_back(r.Amount); });
  }

  // Gives null once the gem's object is gone, which is how the tests see that a gem was taken.
  GemPickup* Gem(const std::string& name) const {
    engine::GameObject* object = scene->Find(name);
    return object != nullptr ? object->GetComponent<GemPickup>() : nullptr;
  }
  // The path must exist, as the result of Find is used unchecked. ActiveSelf reads the model's own
  // flag, whatever its parents' state.
  bool Shown(const std::string& path) const { return scene->Find(path)->ActiveSelf(); }

  // Skates a capsule tagged `tag` along z through the first gem.
  void SkateThrough(const std::string& tag) {
    engine::GameObject* skater = scene->CreateGameObject(tag);
    skater->SetTag(tag);
    skater->AddComponent<engine::CapsuleCollider>()->radius = 0.3f;
    skater->AddComponent<engine::Rigidbody>()->isKinematic = true;
    // Steps of 0.25 are half the trigger's radius of 0.5, so the capsule cannot jump over the gem
    // between two frames. The walk runs on to z = 10, which leaves frames after the touch for the
    // gem to go.
    for (float z = 0.0f; z <= 10.0f; z += 0.25f) {
      skater->transform()->SetPosition({0, 0.5f, z});
      world.engine.RunFrames(1);
    }
  }

  gametest::GameWorld world;
  gametest::TempContent content;
  engine::Scene* scene = nullptr;
  std::vector<int> paid;
};

TEST_F(GemPickupTest, EachLevelStartDrawsAKindAndAMissingLookStaysPurple) {
  // The level must be set before the event, since the kind is drawn when ActivityStart arrives.
  GameSystem::PrefsManager::SetUpgradeLevel(UpgradeConfig::UpgradeType::GemValue, 3);
  GameEvents::Publish(GameEvents::ActivityStart{});
  EXPECT_EQ(Gem("Gem")->value, 3) << "before its first frame a pickup keeps the template's value";

  world.engine.RunFrames(1);
  GameEvents::Publish(GameEvents::ActivityStart{});
  // Thresholds 0.5 x 2 x 100: every roll is gold.
  EXPECT_EQ(Gem("Gem")->value, 5);
  EXPECT_FALSE(Shown("Gem/Purple"));
  EXPECT_TRUE(Shown("Gem/Gold"));
  EXPECT_FALSE(Shown("Gem/Blue"));
  // The value follows the kind drawn even when there is no model for it; only the look falls back
  // to purple.
  EXPECT_EQ(Gem("Plain Gem")->value, 5);
  EXPECT_TRUE(Shown("Plain Gem/Purple")) << "no gold model: the gem is still seen";
}

TEST_F(GemPickupTest, NeverUpgradedGemsArePurple) {
  world.engine.RunFrames(1);
  // A fixed seed makes the roll repeatable: with both thresholds at 0, a roll of exactly 0 would
  // still be gold.
  engine::Random::InitState(11);
  GameEvents::Publish(GameEvents::ActivityStart{});
  EXPECT_EQ(Gem("Gem")->value, 1);
  EXPECT_TRUE(Shown("Gem/Purple"));
  EXPECT_FALSE(Shown("Gem/Gold"));
}

TEST_F(GemPickupTest, OnlyThePlayerTakesAGemOnceWithItsEffectAtThePickupUnrotated) {
  // No ActivityStart is published before the skating, so the gem still holds the template's 3 when
  // it is taken.
  world.engine.RunFrames(1);
  SkateThrough("Partner");
  ASSERT_NE(Gem("Gem"), nullptr) << "the partner leaves the gem where it is";
  EXPECT_TRUE(paid.empty());
  EXPECT_EQ(scene->Find("Sparkle"), nullptr);

  SkateThrough("Player");
  EXPECT_EQ(Gem("Gem"), nullptr);
  EXPECT_EQ(paid, std::vector<int>{3});
  engine::GameObject* sparkle = scene->Find("Sparkle");
  ASSERT_NE(sparkle, nullptr);
  EXPECT_EQ(sparkle->transform()->position(), glm::vec3(0, 0, 5));
  EXPECT_EQ(sparkle->transform()->rotation(), glm::quat(1, 0, 0, 0));
  GameEvents::Publish(GameEvents::ActivityStart{});  // a taken gem hears nothing more
}

}  // namespace

namespace {

// The height and the distance are in world units, the field of view is the vertical one in
// degrees, and the share is a fraction of the screen's height.
struct CapCase {
  const char* name;
  float height, distance, fov, share, expected;
};

// The scale is the allowed height over the gem's height, never above 1. At distance 5 the view is
// 5.7735 high and a tenth of it 0.57735, half of 1.1547, hence 0.5. At 30 degrees and distance 10
// the view is 5.359 high, and 0.5359 / 1.1547 = 0.4641. A height of zero gives 1 instead of a
// division by zero.
TEST(GemScreenCap, ShrinksOnlyWhatWouldBeDrawnTallerThanItsShare) {
  // At 60 degrees a camera sees 2 tan 30 = 1.1547 units of height per unit of distance.
  const CapCase cases[] = {
      {"far off: left alone", 1.2f, 30.0f, 60.0f, 0.1f, 1.0f},
      {"exactly at the share", 1.1547f, 10.0f, 60.0f, 0.1f, 1.0f},
      {"twice the share", 1.1547f, 5.0f, 60.0f, 0.1f, 0.5f},
      {"a narrower lens sees it larger", 1.1547f, 10.0f, 30.0f, 0.1f, 0.4641f},
      {"behind the camera: not drawn", 1.2f, -1.0f, 60.0f, 0.1f, 1.0f},
      {"no look to measure", 0.0f, 0.5f, 60.0f, 0.1f, 1.0f},
  };
  for (const CapCase& c : cases) {
    EXPECT_NEAR(GemPickup::ScreenCapScale(c.height, c.distance, c.fov, c.share), c.expected, 1e-3f)
        << c.name;
  }
}

// On a real level, a gem the camera passes right by is drawn no taller than its share of the
// screen, gems further on keep their authored size, and none loses any of its pickup reach.
TEST(GemScreenCap, AGemByTheCameraIsDrawnSmallerAndKeepsItsReach) {
  leveltest::LevelWorld level(3);
  std::vector<GemPickup*> gems = level.All<GemPickup>();
  ASSERT_GE(gems.size(), 2u);
  engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  const auto looks = [](const GemPickup& gem) {
    return gem.modelPurpleGem->transform()->localScale();
  };
  const auto radius = [](const GemPickup& gem) {
    return gem.GetComponent<engine::SphereCollider>()->radius;
  };
  GemPickup& near = *gems.front();
  // The authored scale and the reach are read before the frames below, as the cap changes the
  // model's scale while the level runs.
  const glm::vec3 authored = looks(near);
  const float reach = radius(near);
  const glm::vec3 farAuthored = looks(*gems.back());
  level.Frames(1);
  EXPECT_EQ(looks(*gems.back()), farAuthored);

  // The camera stops a little way behind the first gem, looking at it.
  camera->SetEnabled(false);  // the rig would move it back
  engine::GameObject* eye = level.scene->CreateGameObject("Close Eye");
  eye->SetTag("MainCamera");
  engine::Camera* close = eye->AddComponent<engine::Camera>();
  const glm::vec3 at = near.transform()->position();
  eye->transform()->SetPosition(at - glm::vec3(0.0f, 0.0f, 1.5f));
  level.Frames(2);
  // The size is measured against the main camera, so the checks below mean nothing unless the new
  // one has taken over.
  ASSERT_EQ(engine::Camera::Main(), close);
  const glm::vec3 shrunk = looks(near);
  EXPECT_LT(shrunk.y, authored.y);
  EXPECT_FLOAT_EQ(shrunk.x / authored.x, shrunk.y / authored.y) << "shrunk evenly";
  const engine::Bounds drawn =
      near.modelPurpleGem->GetComponentInChildren<engine::Renderer>()->WorldBounds();
  // The height in view at the gem's distance of 1.5 is 2 x 1.5 x tan(fov / 2). Extents are half
  // sizes, so they are doubled before the comparison.
  const float seen = 2.0f * 1.5f * std::tan(glm::radians(close->FieldOfView()) * 0.5f);
  EXPECT_LE(2.0f * drawn.extents.y / seen, GemPickup::kMaxScreenShare + 1e-3f);
  EXPECT_EQ(radius(near), reach);
  EXPECT_EQ(near.transform()->localScale(), glm::vec3(1.0f)) << "the gem's own scale carries "
                                                                "its trigger";

  // Exact equality shows that the cap starts from the authored scale each time: scaling the
  // already shrunk model would not bring it back.
  eye->transform()->SetPosition(at - glm::vec3(0.0f, 0.0f, 40.0f));
  level.Frames(2);
  EXPECT_EQ(looks(near), authored) << "back to its size once the camera has moved on";
}

}  // namespace
