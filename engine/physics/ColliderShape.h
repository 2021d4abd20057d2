#pragma once

#include <glm/glm.hpp>

namespace engine {

// A collider's shape in world units, scale already applied, relative to the collider's own
// pose (offset holds its centre). Colliders produce it; the physics world turns it into Bullet
// shapes and rebuilds them only when it differs from the one it built last.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };

  Kind kind = Kind::Box;
  glm::vec3 offset{0.0f};
  glm::vec3 halfExtents{0.0f};  // boxes
  float radius = 0.0f;          // spheres, capsules
  float halfHeight = 0.0f;      // capsules: half the straight part between the caps
  int axis = 1;                 // capsules: 0, 1, 2 for x, y, z

  bool operator==(const ColliderShape&) const = default;
};

}  // namespace engine
