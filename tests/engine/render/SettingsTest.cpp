#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/Store.h"

namespace engine {
namespace {

struct FogCase {
  const char* name;
  FogMode mode;
  float distance;
  float expected;
};

class FogTest : public ::testing::TestWithParam<FogCase> {};

TEST_P(FogTest, LeavesTheRightShareOfTheSurface) {
  RenderSettings settings;
  settings.fog = true;
  settings.fogMode = GetParam().mode;
  settings.fogStartDistance = 10.0f;
  settings.fogEndDistance = 30.0f;
  settings.fogDensity = 0.05f;
  EXPECT_NEAR(settings.FogFactor(GetParam().distance), GetParam().expected, 1e-5f);
}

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
  EXPECT_EQ(settings.FogFactor(1e6f), 1.0f);
}

TEST(RenderSettingsTest, AmbientComesFromTheModeAndSkyboxFallsBackToTrilight) {
  RenderSettings settings;
  settings.ambientIntensity = 0.5f;
  settings.ambientMode = AmbientMode::Flat;
  settings.ambientLight = glm::vec4(0.8f, 0.6f, 0.4f, 1.0f);
  EXPECT_EQ(settings.AmbientColors().ground, glm::vec3(0.4f, 0.3f, 0.2f));

  settings.ambientMode = AmbientMode::Skybox;
  EXPECT_EQ(settings.AmbientColors().sky, glm::vec3(settings.ambientSkyColor) * 0.5f);
  Material sky("Sky", ShaderKind::SkyGradient);
  sky.SetColor(Material::kSkyTop, glm::vec4(0.2f, 0.4f, 1.0f, 1.0f));
  settings.skybox = Ref<Material>(&sky);
  EXPECT_EQ(settings.AmbientColors().sky, glm::vec3(0.1f, 0.2f, 0.5f));
}

TEST(RenderSettingsTest, TheLastEnabledOneIsInForce) {
  Engine engine;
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
  QualitySettings::SetRenderScale(0.2f);
  EXPECT_EQ(QualitySettings::RenderScale(), 0.5f);
  QualitySettings::SetRenderScale(3.0f);
  EXPECT_EQ(QualitySettings::RenderScale(), 1.0f);
  ASSERT_TRUE(QualitySettings::SetQualityLevel(1));
  EXPECT_EQ(QualitySettings::Current().name, "Medium");
  EXPECT_EQ(QualitySettings::EffectiveRenderScale(), 0.75f);
  QualitySettings::SetRenderScale(0.6f);
  EXPECT_EQ(QualitySettings::EffectiveRenderScale(), 0.6f);
}

TEST_F(QualitySettingsTest, PresetsAreChosenByNameFromTheCommandLineOrTheStore) {
  EXPECT_EQ(QualitySettings::Current().name, "Medium");  // until the device chooses
  LogCapture log;
  EXPECT_TRUE(QualitySettings::SetQualityByName("low"));
  EXPECT_EQ(QualitySettings::Current().name, "Low");
  EXPECT_FALSE(QualitySettings::SetQualityByName("Ultra"));
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "no quality preset \"Ultra\" (there are Low, Medium, High)"));

  const auto store = Store::OpenInMemory();
  QualitySettings::Load(*store);  // nothing stored: nothing changes
  EXPECT_EQ(QualitySettings::Current().name, "Low");
  ASSERT_TRUE(QualitySettings::SetQualityByName("High"));
  QualitySettings::Save(*store);
  EXPECT_EQ(store->GetString(QualitySettings::kStoreKey), "High");
  QualitySettings::Reset();
  QualitySettings::Load(*store);
  EXPECT_EQ(QualitySettings::Current().name, "High");

  // A stored name no preset has is said once, escaped, and the level stays.
  store->SetString(QualitySettings::kStoreKey, "Max\n[error] forged");
  QualitySettings::Reset();
  QualitySettings::Load(*store);
  EXPECT_EQ(QualitySettings::Current().name, "Medium");
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "the stored quality preset \"Max\\x0a[error] forged\" is not one of "
                           "Low, Medium, High; keeping Medium"));
}

TEST_F(QualitySettingsTest, RefusesLevelsOutsideTheList) {
  LogCapture log;
  EXPECT_FALSE(QualitySettings::SetQualityLevel(3));
  EXPECT_FALSE(QualitySettings::SetQualityLevel(-1));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no quality preset 3 (there are 3)"));
  EXPECT_FALSE(QualitySettings::SetPresets({}));
  ASSERT_TRUE(QualitySettings::SetPresets({{"Only", 1, ShadowQuality::Disable, 1.0f}}));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST(BlobShadowTest, ShrinksAndFadesAsTheObjectRises) {
  Engine engine;
  GameObject* object = engine.ActiveScene()->CreateGameObject("Jumper");
  BlobShadow* blob = object->AddComponent<BlobShadow>();
  blob->radius = 1.0f;
  blob->opacity = 0.6f;
  blob->fadeHeight = 2.0f;
  const BlobShadow::Patch standing = blob->Current();
  object->transform()->SetPosition({3, 1, 4});
  const BlobShadow::Patch jumping = blob->Current();
  object->transform()->SetPosition({3, 5, 4});
  const BlobShadow::Patch high = blob->Current();
  EXPECT_FLOAT_EQ(standing.opacity, 0.6f);
  EXPECT_FLOAT_EQ(jumping.opacity, 0.3f);
  EXPECT_LT(jumping.radius, standing.radius);
  EXPECT_EQ(high.opacity, 0.0f);
  EXPECT_NEAR(jumping.center.x, 3.0f, 1e-6f);
  EXPECT_NEAR(jumping.center.y, 0.01f, 1e-6f);
}

}  // namespace
}  // namespace engine
