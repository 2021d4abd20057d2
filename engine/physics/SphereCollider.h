#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere; a non-uniform scale takes its largest axis so that the sphere covers the object.
class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;

  std::string TypeName() const override { return "SphereCollider"; }
  ColliderShape Shape(const glm::vec3& lossyScale) const override;
};

}  // namespace engine
