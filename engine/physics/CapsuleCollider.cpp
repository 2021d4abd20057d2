#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

ColliderShape CapsuleCollider::Shape(const glm::vec3& lossyScale) const {
  const glm::vec3 scale = glm::abs(lossyScale);
  const int axis = direction >= kAxisX && direction <= kAxisZ ? direction : kAxisY;
  // The cross-section stays round, so it takes the larger of the two other axes.
  const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);

  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Capsule;
  shape.offset = center * lossyScale;
  shape.axis = axis;
  shape.radius = std::abs(radius) * across;
  const float totalHeight = std::abs(height) * scale[axis];
  shape.halfHeight = std::max(0.0f, totalHeight * 0.5f - shape.radius);
  return shape;
}

}  // namespace engine
