#include "game/activities/StartZone.h"

#include <algorithm>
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

float Clearance(const Capsule& capsule, const engine::BoxCollider& zone) {
  return Clearance(capsule, zone.gameObject()->transform()->LocalToWorldMatrix(), zone.center,
                   zone.size);
}

}  // namespace startzone
