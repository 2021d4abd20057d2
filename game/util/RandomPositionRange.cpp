/*
 * Picks random points around the object, reading its transform afresh on each call, so moving or
 * scaling the object moves or resizes the area.
 */
#include "game/util/RandomPositionRange.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {

void RandomPositionRange::Describe(engine::TypeBuilder<RandomPositionRange>& type) {
  type.Field("useBox", &RandomPositionRange::useBox);
}

float RandomPositionRange::Radius() const {
  const glm::vec3 scale = transform()->lossyScale();
  return std::max({scale.x, scale.y, scale.z});
}

glm::vec3 RandomPositionRange::GetPosition() const {
  const engine::Transform& self = *transform();
  if (useBox) {
    const glm::vec3 scale = self.lossyScale();
    // The scale is a half extent here: a scale.x of 2 reaches 2 units to either side, 4 in all.
    return self.position() + self.Right() * engine::Random::Range(-scale.x, scale.x) +
           self.Forward() * engine::Random::Range(-scale.z, scale.z);
  }
  // Dropping y flattens the sample onto the world's horizontal plane, so the disc ignores the
  // object's tilt.
  const glm::vec3 u = engine::Random::InsideUnitSphere();
  return self.position() + glm::vec3(u.x, 0.0f, u.z) * Radius();
}

}  // namespace QuillLibrary
