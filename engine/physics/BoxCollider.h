#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// An oriented box; a size of zero along an axis makes a flat panel, which still reports the
// bodies that cross it.
class BoxCollider final : public Collider {
 public:
  glm::vec3 size{1.0f};

  std::string TypeName() const override { return "BoxCollider"; }
  ColliderShape Shape(const glm::vec3& lossyScale) const override;
};

}  // namespace engine
