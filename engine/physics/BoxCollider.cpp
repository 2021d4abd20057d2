/*
 * Converts a box's local size and centre into a world-unit shape.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace engine {

ColliderShape BoxCollider::Shape(const glm::vec3& lossyScale) const {
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Box;
  shape.offset = center * lossyScale;
  // Stays non-negative under mirroring: size 2 at scale -3 gives 3.
  shape.halfExtents = glm::abs(size * lossyScale) * 0.5f;
  return shape;
}

}  // namespace engine
