#include "game/activities/StartZone.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"

namespace startzone {

Capsule CapsuleOf(const engine::CapsuleCollider& collider, const glm::mat4& world) {
  const int axis = collider.direction >= 0 && collider.direction <= 2
                       ? collider.direction
                       : engine::CapsuleCollider::kAxisY;
  glm::vec3 along(0.0f);
  along[axis] = std::max(collider.height * 0.5f - collider.radius, 0.0f);
  Capsule capsule;
  capsule.bottom = glm::vec3(world * glm::vec4(collider.center - along, 1.0f));
  capsule.top = glm::vec3(world * glm::vec4(collider.center + along, 1.0f));
  // The skaters are not scaled; a scaled one grows its radius with its largest axis.
  const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                glm::length(glm::vec3(world[2]))});
  capsule.radius = collider.radius * scale;
  return capsule;
}

Capsule CapsuleOf(const engine::CapsuleCollider& collider) {
  return CapsuleOf(collider, collider.gameObject()->transform()->LocalToWorldMatrix());
}

float Clearance(const Capsule& capsule, const glm::mat4& world, const glm::vec3& center,
                const glm::vec3& size) {
  const glm::mat4 toLocal = glm::inverse(world);
  const glm::vec3 half = size * 0.5f;
  const auto distance = [&](float t) {
    const glm::vec3 point = glm::mix(capsule.bottom, capsule.top, t);
    const glm::vec3 local = glm::vec3(toLocal * glm::vec4(point, 1.0f)) - center;
    const glm::vec3 nearest = glm::clamp(local, -half, half) + center;
    return glm::distance(point, glm::vec3(world * glm::vec4(nearest, 1.0f)));
  };
  // The distance from a point running along a segment to a convex box is convex in the run.
  float low = 0.0f;
  float high = 1.0f;
  for (int i = 0; i < 24; ++i) {
    const float a = low + (high - low) / 3.0f;
    const float b = high - (high - low) / 3.0f;
    if (distance(a) <= distance(b)) {
      high = b;
    } else {
      low = a;
    }
  }
  return distance(0.5f * (low + high)) - capsule.radius;
}

float SweptClearance(const Capsule& from, const Capsule& to, const glm::mat4& world,
                     const glm::vec3& center, const glm::vec3& size) {
  // In steps of at most half the radius, the capsules between them overlap one another, so no
  // box the sweep passes through fits between two of them. A step longer than the box's own
  // diagonal plus the capsule's reach cannot pass it by, which bounds the work for a far zone.
  const float moved =
      std::max(glm::distance(from.bottom, to.bottom), glm::distance(from.top, to.top));
  const glm::vec3 middle = glm::vec3(world * glm::vec4(center, 1.0f));
  const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                glm::length(glm::vec3(world[2]))});
  const float reach = 0.5f * glm::length(size) * scale + 0.5f * glm::distance(to.bottom, to.top) +
                      to.radius + moved;
  if (glm::distance(middle, 0.5f * (to.bottom + to.top)) > reach)
    return Clearance(to, world, center, size);
  const float step = std::max(0.5f * std::min(from.radius, to.radius), 1e-3f);
  const int steps = std::clamp(static_cast<int>(std::ceil(moved / step)), 1, 4096);
  float least = Clearance(to, world, center, size);
  for (int i = 0; i < steps && least > 0.0f; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    const Capsule between{glm::mix(from.bottom, to.bottom, t), glm::mix(from.top, to.top, t),
                          glm::mix(from.radius, to.radius, t)};
    least = std::min(least, Clearance(between, world, center, size));
  }
  return least;
}

float SweptClearance(const Capsule& from, const Capsule& to, const engine::BoxCollider& zone) {
  return SweptClearance(from, to, zone.gameObject()->transform()->LocalToWorldMatrix(), zone.center,
                        zone.size);
}

float Clearance(const Capsule& capsule, const engine::BoxCollider& zone) {
  return Clearance(capsule, zone.gameObject()->transform()->LocalToWorldMatrix(), zone.center,
                   zone.size);
}

}  // namespace startzone
