#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis. The height counts the caps, so a height below twice the
// radius leaves a sphere.
class CapsuleCollider final : public Collider {
 public:
  static constexpr int kAxisX = 0;
  static constexpr int kAxisY = 1;
  static constexpr int kAxisZ = 2;

  float radius = 0.5f;
  float height = 2.0f;
  int direction = kAxisY;  // out-of-range values fall back to y

  std::string TypeName() const override { return "CapsuleCollider"; }
  ColliderShape Shape(const glm::vec3& lossyScale) const override;
};

}  // namespace engine
