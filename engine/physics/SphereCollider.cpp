/*
 * Scales the sphere's centre and radius into the shape its collider reports.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

ColliderShape SphereCollider::Shape(const glm::vec3& lossyScale) const {
  const glm::vec3 scale = glm::abs(lossyScale);
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Sphere;
  // The offset keeps the scale's sign, so mirroring moves it across; the radius ignores it: 0.5 at
  // scale (-2, 1, 1) gives 1.
  shape.offset = center * lossyScale;
  shape.radius = std::abs(radius) * std::max({scale.x, scale.y, scale.z});
  return shape;
}

}  // namespace engine
