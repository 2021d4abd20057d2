#pragma once

#include <glm/glm.hpp>

namespace engine {

// Shorthands on the current engine's physics world for game code.
class Physics {
 public:
  // (0, -9.81, 0) where no physics world runs.
  static glm::vec3 Gravity();
  static void SetGravity(const glm::vec3& gravity);
  static bool IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // The start velocity that takes a drag-free body under gravity from `from` to `to` in
  // `seconds`, on the world's own stepping. The textbook d/T - g*T/2 assumes continuous time; the
  // world integrates velocity before position each step, which would put a body g*dt*T/2 below
  // the mark at T (half a unit after five seconds at 0.02 s), so this accounts for it and hits
  // the mark exactly when `seconds` is a whole number of steps. Set the velocity outside the fixed
  // step or in OnFixedUpdate; the first step then counts as the first of `seconds`.
  static glm::vec3 LaunchVelocity(const glm::vec3& from, const glm::vec3& to, float seconds);
  static glm::vec3 LaunchVelocity(const glm::vec3& from, const glm::vec3& to, float seconds,
                                  const glm::vec3& gravity, float fixedStep);
};

}  // namespace engine
