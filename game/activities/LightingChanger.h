#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Sets the scene's sky, ambient light, fog and sun colour from a stage's own values. Each group
// has its switch; a group switched off leaves the scene as it is, except the fog, which is then
// turned off.
class LightingChanger : public engine::Component {
 public:
  bool useSkyboxSettings = false;
  engine::Ref<engine::Material> skyboxMaterial;

  bool useEnvironmentSettings = false;
  glm::vec4 ambientLightColor{0.4f, 0.4f, 0.45f, 1.0f};
  glm::vec4 ambientSkyColor{0.55f, 0.62f, 0.75f, 1.0f};
  glm::vec4 ambientEquatorColor{0.4f, 0.42f, 0.45f, 1.0f};
  glm::vec4 ambientGroundColor{0.25f, 0.24f, 0.22f, 1.0f};
  engine::AmbientMode ambientMode = engine::AmbientMode::Trilight;

  bool useFog = false;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  engine::FogMode fogMode = engine::FogMode::Linear;
  float fogDensity = 0.01f;

  bool useLightSettings = false;
  engine::Ref<engine::Light> directionalLight;
  glm::vec4 directionalLightColor{1.0f, 0.96f, 0.9f, 1.0f};

  // Pushes the values into the render settings of this object's scene.
  void ApplySettings();

  static void Describe(engine::TypeBuilder<LightingChanger>& type);
};
