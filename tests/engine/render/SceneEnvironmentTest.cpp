/*
 * Checks which RenderSettings are in force and how custom ambient colours resolve. InScene answers
 * for the scene it is given and makes settings there when it finds none in force, while Current
 * also takes those of the persistent scene into account.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace engine {
namespace {

TEST(SceneEnvironmentTest, ASceneChangesItsOwnSettingsOrGetsSomeInForce) {
  Engine engine;
  Scene& active = *engine.ActiveScene();
  GameObject* kept = engine.PersistentScene().CreateGameObject("Kept");
  kept->AddComponent<RenderSettings>()->fogDensity = 0.7f;
  EXPECT_EQ(RenderSettings::Current().fogDensity, 0.7f);

  // The persistent scene's settings are passed over and new ones made in the active scene, which
  // then take over as the current ones.
  RenderSettings& made = RenderSettings::InScene(active);
  EXPECT_EQ(made.gameObject()->scene(), &active) << "not another scene's";
  EXPECT_EQ(&RenderSettings::Current(), &made);
  EXPECT_EQ(&RenderSettings::InScene(active), &made) << "made once";

  GameObject* own = active.CreateGameObject("Own");
  auto* later = own->AddComponent<RenderSettings>();
  EXPECT_EQ(&RenderSettings::InScene(active), later) << "the one in force";
  // Switching the object off takes its settings out of force. The earlier ones return, and no
  // third set is made.
  own->SetActive(false);
  EXPECT_EQ(&RenderSettings::InScene(active), &made);
}

TEST(SceneEnvironmentTest, CustomAmbientKeepsItsColoursWhateverTheSky) {
  RenderSettings settings;
  Material sky("Sky", ShaderKind::SkyGradient);
  sky.SetColor(Material::kSkyTop, glm::vec4(1, 0, 0, 1));
  // A Ref does not own its target, so it can point at a material on the stack.
  settings.skybox = Ref<Material>(&sky);
  settings.ambientMode = AmbientMode::Custom;
  settings.ambientSkyColor = glm::vec4(0.2f, 0.4f, 0.6f, 1);
  settings.ambientGroundColor = glm::vec4(0.1f, 0.1f, 0.1f, 1);
  EXPECT_EQ(settings.AmbientColors().sky, glm::vec3(0.2f, 0.4f, 0.6f));
  EXPECT_EQ(settings.AmbientColors().ground, glm::vec3(0.1f, 0.1f, 0.1f));
}

}  // namespace
}  // namespace engine
