#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// A soft dark patch on the ground under an object, which is what tells the eye it stands
// there. It shrinks and fades as the object rises, and is gone at fadeHeight.
class BlobShadow final : public Component {
 public:
  float radius = 0.5f;
  float opacity = 0.6f;
  float groundHeight = 0.0f;  // world y of the surface it falls on
  float fadeHeight = 3.0f;
  glm::vec3 offset{0.0f};  // from the object, in world space

  void OnEnable() override;
  void OnDisable() override;

  // Where the patch lies this frame, how wide and how dark; opacity 0 draws nothing.
  struct Patch {
    glm::vec3 center;
    float radius;
    float opacity;
  };
  Patch Current() const;

  static const std::vector<BlobShadow*>& All();
};

}  // namespace engine
