#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/ForceMode.h"

namespace engine {

class PhysicsWorld;

namespace detail {
struct BodyRecord;
}

// Puts an object under the physics world. A dynamic body is moved by the world, which writes its
// pose back to the transform after every step; a kinematic one follows its transform (moved by
// code or tweens) and pushes dynamic bodies out of its way. The shape is every solid collider on
// the object and on children without a body of their own; the body turns about its object's
// origin.
class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  // The smallest mass a body may have: below it the solver's steps lose their accuracy.
  static constexpr float kMinimumMass = 1e-4f;

  // Designer-set; the physics world picks changes up before its next step. Switching
  // isKinematic on stops the body where it is; switching it off lets it fall from rest.
  float drag = 0.0f;  // share of the velocity lost per second, roughly
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;

  std::string TypeName() const override { return "Rigidbody"; }

  // At least kMinimumMass and finite. Anything else is refused with a warning (false) and the
  // mass stays as it was; a document holding it is refused with the same reason.
  float Mass() const { return mass_; }
  bool SetMass(float mass);
  // Why a mass cannot be used; empty when it can.
  static std::string MassProblem(float mass);

  // Units per second; for a kinematic body, the speed its transform moved at in the last step.
  glm::vec3 Velocity() const { return velocity_; }
  void SetVelocity(const glm::vec3& velocity);
  // Radians per second about each world axis.
  glm::vec3 AngularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const glm::vec3& angularVelocity);

  // Kinematic bodies ignore forces.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // A push away from centre for the next step, full at the centre and nothing from radius on. A
  // body exactly at the centre is pushed up.
  void AddExplosionForce(float force, const glm::vec3& centre, float radius);

  // A dynamic body at rest long enough is left out of the simulation until something touches it
  // or code moves it.
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float mass_ = 1.0f;
  friend class PhysicsWorld;

  PhysicsWorld* world_ = nullptr;
  detail::BodyRecord* record_ = nullptr;
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  glm::vec3 pendingForce_{0.0f};
  bool velocityWritten_ = false;
  bool angularVelocityWritten_ = false;
};

}  // namespace engine
