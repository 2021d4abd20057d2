/*
 * Checks the settings that shape the picture: fog and ambient light, quality presets with their
 * render scale, sample counts and storage, and blob shadows. Most expected numbers can be worked
 * out from the inputs set just above them. QualitySettings is static, so the tests that change it
 * share a fixture that resets it on both sides. Refused requests are checked twice over, by the
 * log text and by the level or list that stays in place.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/store/Store.h"
#include "support/TempContent.h"

namespace engine {
namespace {

struct FogCase {
  const char* name;
  FogMode mode;
  float distance;
  // The share of the surface's own colour that is left: 1 is clear and 0 is nothing but fog.
  float expected;
};

class FogTest : public ::testing::TestWithParam<FogCase> {};

TEST_P(FogTest, LeavesTheRightShareOfTheSurface) {
  RenderSettings settings;
  settings.fog = true;
  settings.fogMode = GetParam().mode;
  // All the parameters are set for every mode, so each mode has to pick its own: linear fog uses
  // the two distances and the exponential ones the density.
  settings.fogStartDistance = 10.0f;
  settings.fogEndDistance = 30.0f;
  settings.fogDensity = 0.05f;
  EXPECT_NEAR(settings.FogFactor(GetParam().distance), GetParam().expected, 1e-5f);
}

// Linear fog is (30 - d) / (30 - 10) held between 0 and 1, so 20 gives 0.5. Exponential is
// exp(-0.05 * d), which at 20 is exp(-1). The squared form is exp(-(0.05 * d)^2) and gives the
// same at 20, because the product is 1 there. The case at 10 tells the two apart: exp(-0.25) where
// the plain form would give exp(-0.5).
INSTANTIATE_TEST_SUITE_P(
    Modes, FogTest,
    ::testing::Values(
        FogCase{"LinearBeforeStart", FogMode::Linear, 5.0f, 1.0f},
        FogCase{"LinearHalfway", FogMode::Linear, 20.0f, 0.5f},
        FogCase{"LinearPastEnd", FogMode::Linear, 50.0f, 0.0f},
        FogCase{"Exponential", FogMode::Exponential, 20.0f, std::exp(-1.0f)},
        FogCase{"ExponentialSquared", FogMode::ExponentialSquared, 20.0f, std::exp(-1.0f)},
        FogCase{"ExponentialSquaredNear", FogMode::ExponentialSquared, 10.0f, std::exp(-0.25f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderSettingsTest, WithoutFogNothingFades) {
  RenderSettings settings;
  // Fog is off by default, and then even a huge distance leaves the surface untouched.
  EXPECT_EQ(settings.FogFactor(1e6f), 1.0f);
}

TEST(RenderSettingsTest, AmbientComesFromTheModeAndSkyboxFallsBackToTrilight) {
  RenderSettings settings;
  settings.ambientIntensity = 0.5f;
  settings.ambientMode = AmbientMode::Flat;
  settings.ambientLight = glm::vec4(0.8f, 0.6f, 0.4f, 1.0f);
  // Flat mode lights the ground with ambientLight as well, scaled by the intensity: 0.8, 0.6 and
  // 0.4 are halved.
  EXPECT_EQ(settings.AmbientColors().ground, glm::vec3(0.4f, 0.3f, 0.2f));

  settings.ambientMode = AmbientMode::Skybox;
  // No skybox is set yet, so this mode has to use the plain sky colour, still scaled by the
  // intensity.
  EXPECT_EQ(settings.AmbientColors().sky, glm::vec3(settings.ambientSkyColor) * 0.5f);
  Material sky("Sky", ShaderKind::SkyGradient);
  sky.SetColor(Material::kSkyTop, glm::vec4(0.2f, 0.4f, 1.0f, 1.0f));
  settings.skybox = Ref<Material>(&sky);
  // With a gradient sky its top colour takes over, again halved: 0.2, 0.4 and 1.0 become 0.1, 0.2
  // and 0.5.
  EXPECT_EQ(settings.AmbientColors().sky, glm::vec3(0.1f, 0.2f, 0.5f));
}

TEST(RenderSettingsTest, TheLastEnabledOneIsInForce) {
  Engine engine;
  // With no settings component anywhere, Current still returns defaults, so callers need no null
  // check. The same defaults return below once the object is switched off.
  EXPECT_FALSE(RenderSettings::Current().fog);
  GameObject* a = engine.ActiveScene()->CreateGameObject("A");
  a->AddComponent<RenderSettings>()->fog = true;
  EXPECT_TRUE(RenderSettings::Current().fog);
  a->SetActive(false);
  EXPECT_FALSE(RenderSettings::Current().fog);
}

// The presets are the process's: each test starts from the defaults and leaves them so, even
// when it fails half-way.
class QualitySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { QualitySettings::Reset(); }
  void TearDown() override { QualitySettings::Reset(); }
};

TEST_F(QualitySettingsTest, RenderScaleIsClampedAndCappedByThePreset) {
  // The scale is kept between 0.5 and 1.0, so 0.2 is raised and 3.0 lowered.
  QualitySettings::SetRenderScale(0.2f);
  EXPECT_EQ(QualitySettings::RenderScale(), 0.5f);
  QualitySettings::SetRenderScale(3.0f);
  EXPECT_EQ(QualitySettings::RenderScale(), 1.0f);
  ASSERT_TRUE(QualitySettings::SetQualityLevel(2));
  EXPECT_EQ(QualitySettings::Current().name, "Medium");
  // The effective scale is the smaller of the chosen one and the preset's cap: 1.0 is cut to
  // Medium's 0.75, while the 0.6 set next is below the cap and passes unchanged.
  EXPECT_EQ(QualitySettings::EffectiveRenderScale(), 0.75f);
  QualitySettings::SetRenderScale(0.6f);
  EXPECT_EQ(QualitySettings::EffectiveRenderScale(), 0.6f);
}

TEST_F(QualitySettingsTest, PresetsAreChosenByNameFromTheCommandLineOrTheStore) {
  EXPECT_EQ(QualitySettings::Current().name, "Medium");  // until the device chooses
  LogCapture log;
  // Names are matched without regard to case.
  EXPECT_TRUE(QualitySettings::SetQualityByName("low"));
  EXPECT_EQ(QualitySettings::Current().name, "Low");
  // An unknown name is refused and the level stays at Low, which the check after the empty store's
  // Load confirms.
  EXPECT_FALSE(QualitySettings::SetQualityByName("Ultra"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "no quality preset \"Ultra\" (there are Lowest, Low, Medium, "
                           "Balanced, High, Highest)"));

  const auto store = Store::OpenInMemory();
  QualitySettings::Load(*store);  // nothing stored: nothing changes
  EXPECT_EQ(QualitySettings::Current().name, "Low");
  ASSERT_TRUE(QualitySettings::SetQualityByName("High"));
  QualitySettings::Save(*store);
  EXPECT_EQ(store->GetString(QualitySettings::kStoreKey), "High");
  // Goes back to Medium first, so that High afterwards can only have come from the store.
  QualitySettings::Reset();
  QualitySettings::Load(*store);
  EXPECT_EQ(QualitySettings::Current().name, "High");

  // A stored name no preset has is said once, escaped, and the level stays.
  store->SetString(QualitySettings::kStoreKey, "Max\n[error] forged");
  QualitySettings::Reset();
  QualitySettings::Load(*store);
  EXPECT_EQ(QualitySettings::Current().name, "Medium");
  // The stored text holds a line break, which must be logged as \x0a. Written raw, it would start
  // a new line that reads like a genuine error entry.
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "the stored quality preset \"Max\\x0a[error] forged\" is not one of "
                           "Lowest, Low, Medium, Balanced, High, Highest; keeping Medium"));
}

TEST_F(QualitySettingsTest, RefusesLevelsOutsideTheList) {
  LogCapture log;
  // Six presets make the valid levels 0 to 5, so 6 is the first one past the end.
  EXPECT_FALSE(QualitySettings::SetQualityLevel(6));
  EXPECT_FALSE(QualitySettings::SetQualityLevel(-1));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no quality preset 6 (there are 6)"));
  // An empty list is refused, since no level could be current in it.
  EXPECT_FALSE(QualitySettings::SetPresets({}));
  // The default level lies beyond a list of one, so it has to come down to 0 when the list is
  // replaced.
  ASSERT_TRUE(QualitySettings::SetPresets({{"Only", 1, ShadowQuality::Disable, 1.0f}}));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST(MultisampleTest, APresetNeverGetsMoreSamplesThanItAsksFor) {
  struct Case {
    int asked;
    std::vector<int> given;
    int samples;
  };
  // The rule behind the rows: take the largest count on offer that is not above the one asked for,
  // or 1 when there is none.
  const Case cases[] = {
      {2, {2, 4, 8}, 2},  // the driver has what is asked for
      {2, {4}, 1},        // 2 would be 4: no multisampling rather than twice the price
      {8, {4}, 4},        // the most the driver has
      {3, {2, 4}, 2},     // an odd ask rounds down
      {4, {8, 4, 2}, 4},  // in whatever order the driver lists them
      {1, {2, 4}, 1},    {0, {2, 4}, 1},  // none asked for is one sample, not none
      {8, {}, 1},                         // a driver without multisampling
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QualitySettings::SamplesFor(c.asked, c.given), c.samples)
        << "asked " << c.asked << " of " << ::testing::PrintToString(c.given);
  }
}

// Each step up the project's list must buy something a player sees and cost no less than the
// step below in any respect, or the device tiers would pick a preset that looks worse for more.
TEST_F(QualitySettingsTest, TheProjectsPresetsEachCostMoreThanTheOneBelow) {
  // The preset list is read as a typed asset, so its type is registered before LoadPresets runs.
  RegisterRenderTypes(Registry::Default());
  Resources::SetContentRoot(AXEL_ASSETS_DIR);
  ASSERT_TRUE(QualitySettings::LoadPresets());
  const std::vector<QualityPreset>& presets = QualitySettings::Presets();
  ASSERT_GE(presets.size(), 6u);  // the device tiers choose 1, 2, 4 and 5
  EXPECT_EQ(QualitySettings::Current().name, "Medium");
  // Turns a preset into plain numbers so that unlike settings can be compared place by place.
  // Shadows count by their enum value, so that enum's order has to follow cost. The aspect number
  // in a failure message is the index here: 0 samples, 1 shadows, 2 scale cap, 3 particles, 4 fog,
  // 5 sky.
  const auto costs = [](const QualityPreset& p) {
    return std::array<float, 6>{static_cast<float>(p.msaa), static_cast<float>(p.shadows),
                                p.renderScaleCap,           p.particleBudget,
                                p.fog ? 1.0f : 0.0f,        static_cast<float>(p.sky)};
  };
  for (size_t i = 1; i < presets.size(); ++i) {
    const auto below = costs(presets[i - 1]);
    const auto above = costs(presets[i]);
    // No aspect may fall, and at least one must rise. Without this flag two identical presets
    // would pass.
    bool more = false;
    for (size_t k = 0; k < below.size(); ++k) {
      EXPECT_GE(above[k], below[k]) << presets[i].name << " aspect " << k;
      more = more || above[k] > below[k];
    }
    EXPECT_TRUE(more) << presets[i].name << " is no better than " << presets[i - 1].name;
  }
  Resources::UnloadAll();
}

TEST_F(QualitySettingsTest, APresetListThatCannotBeUsedKeepsTheEnginesOwn) {
  RegisterRenderTypes(Registry::Default());
  LogCapture log;
  test::TempContent content;
  // The list holds one preset, so 0 is its only valid level. A default of 3 makes the whole list
  // unusable, and its preset is not taken over with a corrected level.
  content.WriteResource(QualityPresetList::kPath,
                        R"({"type": "QualityPresetList", "fields": {"defaultLevel": 3,
                            "presets": [{"name": "Only"}]}})");
  EXPECT_FALSE(QualitySettings::LoadPresets());
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Settings/QualityPresets: defaultLevel 3 is not one of its 1 presets; "
                           "keeping the engine's own list"));
  EXPECT_EQ(QualitySettings::Presets().size(), 6u);
  Resources::UnloadAll();
}

TEST_F(QualitySettingsTest, APresetAskedForOnTheCommandLineHoldsForTheRun) {
  LogCapture log;
  ASSERT_TRUE(QualitySettings::SetQualityByName("Low"));
  // Holds whichever level is current, so the preset has to be chosen first.
  QualitySettings::HoldLevel(true);
  EXPECT_FALSE(QualitySettings::SetQualityLevel(5));
  EXPECT_TRUE(QualitySettings::SetQualityLevel(1));  // the same one is no change
  EXPECT_EQ(QualitySettings::Current().name, "Low");
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "quality preset 5 not applied: Low was asked for on the command line"));
  QualitySettings::HoldLevel(false);
  // The same request that was refused above succeeds once the hold is lifted.
  EXPECT_TRUE(QualitySettings::SetQualityLevel(5));
}

TEST(BlobShadowTest, ShrinksAndFadesAsTheObjectRises) {
  Engine engine;
  GameObject* object = engine.ActiveScene()->CreateGameObject("Jumper");
  BlobShadow* blob = object->AddComponent<BlobShadow>();
  blob->radius = 1.0f;
  blob->opacity = 0.6f;
  blob->fadeHeight = 2.0f;
  // Each call works the patch out from where the object is at that moment, so the three patches
  // are for heights 0, 1 and 5.
  const BlobShadow::Patch standing = blob->Current();
  object->transform()->SetPosition({3, 1, 4});
  const BlobShadow::Patch jumping = blob->Current();
  object->transform()->SetPosition({3, 5, 4});
  const BlobShadow::Patch high = blob->Current();
  EXPECT_FLOAT_EQ(standing.opacity, 0.6f);
  // The fade is linear over fadeHeight: at height 1 of 2 it leaves 0.6 * (1 - 1 / 2) = 0.3. Height
  // 5 is past the end, where the opacity stops at 0 and does not go negative.
  EXPECT_FLOAT_EQ(jumping.opacity, 0.3f);
  EXPECT_LT(jumping.radius, standing.radius);
  EXPECT_EQ(high.opacity, 0.0f);
  EXPECT_NEAR(jumping.center.x, 3.0f, 1e-6f);
  // The patch follows the object sideways but not upwards: with the object at y = 1 it still lies
  // at 0.01.
  EXPECT_NEAR(jumping.center.y, 0.01f, 1e-6f);
}

}  // namespace
}  // namespace engine
