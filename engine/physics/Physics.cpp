/*
 * Forwards gravity and layer settings to the current physics world and works out launch
 * velocities. Without a world, reads give defaults, while writes log a warning and change nothing.
 * The short LaunchVelocity supplies the current gravity and fixed step to the long one, which
 * calculates from its arguments alone.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

glm::vec3 Physics::Gravity() {
  const PhysicsWorld* world = PhysicsWorld::Current();
  return world != nullptr ? world->Gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const glm::vec3& gravity) {
  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    world->SetGravity(gravity);
  } else {
    Log::Warning("cannot set gravity: no physics world is running");
  }
}

bool Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    return world->IgnoreLayerCollision(layerA, layerB, ignore);
  }
  Log::Warning("cannot set layer collisions: no physics world is running");
  return false;
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  const PhysicsWorld* world = PhysicsWorld::Current();
  return world != nullptr && world->GetIgnoreLayerCollision(layerA, layerB);
}

glm::vec3 Physics::LaunchVelocity(const glm::vec3& from, const glm::vec3& to, float seconds) {
  return LaunchVelocity(from, to, seconds, Gravity(), Time::FixedDeltaTime());
}

glm::vec3 Physics::LaunchVelocity(const glm::vec3& from, const glm::vec3& to, float seconds,
                                  const glm::vec3& gravity, float fixedStep) {
  // Written as a negated test so that NaN, which fails every comparison, is rejected along with
  // zero and negative times.
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    Log::Error("a launch needs a positive flight time");
    return glm::vec3(0.0f);
  }
  // After n steps of dt the world has the body at from + v*T + g*T*(T + dt)/2, T = n*dt.
  const float step = fixedStep > 0.0f ? fixedStep : 0.0f;
  // The same equation solved for v. A level throw of 10 units in 1 s with 0.02 s steps and gravity
  // -9.81 needs 10 across and 9.81 * 0.51 = 5.0031 up. A step of 0 leaves the continuous-time
  // formula.
  return (to - from) / seconds - gravity * ((seconds + step) * 0.5f);
}

}  // namespace engine
