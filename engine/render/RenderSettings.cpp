/*
 * Works out the fog and ambient light of a frame from the settings component in force. Components
 * enter a shared live list when enabled and leave it when disabled. Current takes the last entry,
 * or constant defaults when the list is empty, while InScene looks for one scene's own entry and
 * creates it if there is none.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/LiveList.h"

namespace engine {
namespace {

LiveList<RenderSettings>& Live() {
  static LiveList<RenderSettings> live;
  return live;
}

}  // namespace

void RenderSettings::OnEnable() {
  Live().Add(this);
}
void RenderSettings::OnDisable() {
  Live().Remove(this);
}

float RenderSettings::FogFactor(float distance) const {
  if (!fog) return 1.0f;
  distance = std::max(0.0f, distance);
  float f = 1.0f;
  switch (fogMode) {
    case FogMode::Linear: {
      const float span = fogEndDistance - fogStartDistance;
      // With start 0 and end 300, a distance of 75 keeps 0.75. When the span is zero or negative
      // the division is avoided and fog becomes a hard step at the end distance.
      f = span > 1e-6f ? (fogEndDistance - distance) / span
                       : (distance < fogEndDistance ? 1.0f : 0.0f);
      break;
    }
    case FogMode::Exponential:
      f = std::exp(-fogDensity * distance);
      break;
    case FogMode::ExponentialSquared: {
      const float d = fogDensity * distance;
      f = std::exp(-d * d);
      break;
    }
  }
  // Linear fog exceeds 1 before the start distance and drops below 0 past the end.
  return std::clamp(f, 0.0f, 1.0f);
}

RenderSettings::Ambient RenderSettings::AmbientColors() const {
  Ambient ambient;
  switch (ambientMode) {
    case AmbientMode::Skybox:
      if (skybox) {
        ambient = {glm::vec3(skybox->GetColor(Material::kSkyTop)),
                   glm::vec3(skybox->GetColor(Material::kSkyHorizon)),
                   glm::vec3(skybox->GetColor(Material::kSkyBottom))};
        break;
      }
      // Skybox mode without a sky material uses the three ambient colours instead.
      [[fallthrough]];
    case AmbientMode::Trilight:
    case AmbientMode::Custom:
      ambient = {glm::vec3(ambientSkyColor), glm::vec3(ambientEquatorColor),
                 glm::vec3(ambientGroundColor)};
      break;
    case AmbientMode::Flat:
      ambient = {glm::vec3(ambientLight), glm::vec3(ambientLight), glm::vec3(ambientLight)};
      break;
  }
  ambient.sky *= ambientIntensity;
  ambient.equator *= ambientIntensity;
  ambient.ground *= ambientIntensity;
  return ambient;
}

const RenderSettings& RenderSettings::Current() {
  static const RenderSettings defaults;
  const auto& live = Live().Items();
  return live.empty() ? defaults : *live.back();
}

}  // namespace engine

namespace engine {

RenderSettings& RenderSettings::InScene(Scene& scene) {
  const auto& live = Live().Items();
  // Searched from the back so that the latest match wins. Disabled settings are not in the list,
  // so a scene with only those gets a new object.
  for (auto it = live.rbegin(); it != live.rend(); ++it) {
    if ((*it)->gameObject()->scene() == &scene) return **it;
  }
  return *scene.CreateGameObject("RenderSettings")->AddComponent<RenderSettings>();
}

}  // namespace engine
