#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

enum class LightType { Directional };

// A light shining along its object's forward axis. The brightest enabled directional light is
// the scene's sun.
class Light final : public Component {
 public:
  LightType type = LightType::Directional;
  glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
  float intensity = 1.0f;

  void OnEnable() override;
  void OnDisable() override;

  // The direction the light travels, in world space.
  glm::vec3 Direction() const { return transform()->Forward(); }
  static Light* Sun();
};

}  // namespace engine
