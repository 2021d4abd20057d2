#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace engine {

class Scene;

enum class AmbientMode {
  Skybox,    // taken from the sky material's top, horizon and bottom colours
  Trilight,  // sky, equator and ground colours
  Flat,      // one colour from every direction
  Custom,    // sky, equator and ground colours as a bake or code writes them, never derived
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

// The light and air of a scene: its sky, ambient light and fog. A scene carries one on any
// object; the most recently enabled one is in force, and defaults hold without one.
class RenderSettings final : public Component {
 public:
  Ref<Material> skybox;

  AmbientMode ambientMode = AmbientMode::Trilight;
  glm::vec4 ambientSkyColor{0.55f, 0.62f, 0.75f, 1.0f};
  glm::vec4 ambientEquatorColor{0.4f, 0.42f, 0.45f, 1.0f};
  glm::vec4 ambientGroundColor{0.25f, 0.24f, 0.22f, 1.0f};
  glm::vec4 ambientLight{0.4f, 0.4f, 0.45f, 1.0f};
  float ambientIntensity = 1.0f;

  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  float fogDensity = 0.01f;

  void OnEnable() override;
  void OnDisable() override;

  // What is left of a surface's own colour at this distance: 1 without fog, towards 0 in it.
  float FogFactor(float distance) const;
  // The ambient light from above, the horizon and below, after the mode.
  struct Ambient {
    glm::vec3 sky;
    glm::vec3 equator;
    glm::vec3 ground;
  };
  Ambient AmbientColors() const;

  static const RenderSettings& Current();
  // The settings a scene's own code changes: the last enabled one in that scene, else a new one
  // on a new root object, which is then in force.
  static RenderSettings& InScene(Scene& scene);
};

}  // namespace engine
