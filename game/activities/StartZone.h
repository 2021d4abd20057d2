#pragma once

#include <glm/glm.hpp>

namespace engine {
class BoxCollider;
class CapsuleCollider;
}  // namespace engine

// The skater's body as the triggers feel it, and how near it comes to a start zone: the bot
// presses when it sees the skater inside, and the content check proves every zone is reached
// by the body that the physics will test against it.
namespace startzone {

// A capsule in world space: the segment between its caps' centres, and its radius.
struct Capsule {
  glm::vec3 bottom{0.0f};
  glm::vec3 top{0.0f};
  float radius = 0.0f;
};

// The collider's capsule with its object placed by `world` (its object's own matrix for where
// it stands now).
Capsule CapsuleOf(const engine::CapsuleCollider& collider, const glm::mat4& world);
Capsule CapsuleOf(const engine::CapsuleCollider& collider);

// How far the capsule stays clear of the box `size` about `center` in the space `world`
// places; at or below zero they overlap.
float Clearance(const Capsule& capsule, const glm::mat4& world, const glm::vec3& center,
                const glm::vec3& size);
float Clearance(const Capsule& capsule, const engine::BoxCollider& zone);

// The least clearance of a capsule moved from `from` to `to` in one frame: on a slow phone a
// frame carries the skater further than a thin zone is deep, and the physics sweeps its
// triggers over that step, so whatever watches for the zone must sweep it too.
float SweptClearance(const Capsule& from, const Capsule& to, const glm::mat4& world,
                     const glm::vec3& center, const glm::vec3& size);
float SweptClearance(const Capsule& from, const Capsule& to, const engine::BoxCollider& zone);

}  // namespace startzone

// A couples throw as the player flies it: the pre-jump blend, then up over half the throw's
// duration and down over 0.55 of it. Pressed at the last moment of the perfect window, the
// skater must be down again, with time to spare, before the next start zone: a skater still in
// the air passes over the zone and meets the next obstacle without its cue.
namespace throwtiming {

inline constexpr float kPreThrowBlend = 0.32f;
inline constexpr float kAirShare = 1.05f;
inline constexpr float kMargin = 0.3f;  // seconds on the ice before the next start zone

// Seconds from entering the start zone to touching the ice again.
inline float Landing(float perfectReaction, float throwJumpDuration) {
  return perfectReaction + kPreThrowBlend + throwJumpDuration * kAirShare;
}

// The least distance from one start zone to the next after a throw, at `speed`.
inline float Spacing(float speed, float perfectReaction, float throwJumpDuration) {
  return speed * (Landing(perfectReaction, throwJumpDuration) + kMargin);
}

}  // namespace throwtiming
