/*
 * Holds one body's mass, velocities and pending force, and refuses values the simulation could not
 * work with. A velocity write also raises a flag beside the value, while continuous forces add up
 * in pendingForce_; the physics world, a friend of the class, can reach both. Enabling joins the
 * current world, and disabling or destruction leaves the world kept in world_.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

Rigidbody::~Rigidbody() {
  if (world_ != nullptr) world_->Remove(*this);
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  if (!Finite(velocity)) {
    Log::Error("a rigid body's velocity must be finite; it stays as it was", this);
    return;
  }
  velocity_ = velocity;
  velocityWritten_ = true;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
  if (!Finite(angularVelocity)) {
    Log::Error("a rigid body's angular velocity must be finite; it stays as it was", this);
    return;
  }
  angularVelocity_ = angularVelocity;
  angularVelocityWritten_ = true;
}

std::string Rigidbody::MassProblem(float mass) {
  // NaN fails the first comparison; infinity passes it and is stopped by isfinite.
  if (mass >= kMinimumMass && std::isfinite(mass)) return {};
  return "a rigid body's mass must be a number of at least " + FormatNumber(kMinimumMass) +
         ", not " + FormatNumber(mass);
}

bool Rigidbody::SetMass(float mass) {
  if (const std::string problem = MassProblem(mass); !problem.empty()) {
    Log::Warning(problem + "; it stays " + FormatNumber(mass_), this);
    return false;
  }
  mass_ = mass;
  return true;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (isKinematic) return;
  if (!Finite(force)) {
    Log::Error("a force must be finite; it was not applied", this);
    return;
  }
  const float bodyMass = mass_;
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += force;
      break;
    case ForceMode::Acceleration:
      // Multiplying by mass turns an acceleration into a force: 3 on a body of mass 2 adds 6.
      pendingForce_ += force * bodyMass;
      break;
    case ForceMode::Impulse:
      // Takes effect on the velocity at once: an impulse of 6 on mass 2 adds 3. Going through
      // SetVelocity raises the written flag and refuses a sum that overflowed.
      SetVelocity(velocity_ + force / bodyMass);
      break;
    case ForceMode::VelocityChange:
      SetVelocity(velocity_ + force);
      break;
  }
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& centre, float radius) {
  // Written as a negation so that a NaN radius is refused along with zero and negative ones.
  if (!(radius > 0.0f)) return;
  const glm::vec3 away = transform()->position() - centre;
  const float distance = glm::length(away);
  if (distance >= radius) return;
  const glm::vec3 direction = distance > 1e-6f ? away / distance : glm::vec3(0.0f, 1.0f, 0.0f);
  // The push falls off linearly: force 100 with radius 10 gives 60 at distance 4.
  AddForce(direction * (force * (1.0f - distance / radius)), ForceMode::Force);
}

bool Rigidbody::IsSleeping() const {
  return record_ != nullptr && record_->inWorld && !isKinematic &&
         record_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(*this);
}

void Rigidbody::OnDisable() {
  if (world_ != nullptr) world_->Remove(*this);
}

}  // namespace engine
