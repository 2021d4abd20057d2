#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Engine.h"

namespace engine {

class Collider;
class Rigidbody;

// The engine's physics: one Bullet world for every live collider and rigid body, stepped once
// per fixed step after all OnFixedUpdate calls, with exactly Time::FixedDeltaTime. Each step:
//   1. colliders and kinematic bodies take the poses of their transforms (only those whose
//      Transform::Version moved), dynamic bodies moved by code are put where code put them;
//   2. the simulation advances;
//   3. dynamic bodies write their poses back to their transforms;
//   4. trigger contacts are found and delivered, on this thread, through CallGuarded.
//
// Trigger contacts. A contact exists between a collider with a rigid body and another collider
// when either is a trigger and they overlap. Bodies sweep their shapes from the last step's pose
// to this one, so a fast body cannot pass a trigger unseen, however thin: a body that entered and
// left a trigger within one step gets its enter in that step and its exit in the next. Within a
// step, exits come first (in a fixed order), then enters, each body's in the order it crossed
// them. A collider that becomes active inside a trigger gets its enter in the next step;
// deactivating or destroying either side ends the contact without an exit. Components get
// OnTriggerEnter/OnTriggerExit on the collider's object and, when the collider sits on a child of
// the body, on the body's object too; then the collider's own contact streams.
//
// Sweeps follow motion between steps, not teleports of dynamic bodies (a dynamic body moved by
// code starts its next sweep where it was put); a kinematic body is moved by its transform, so a
// jump of its transform sweeps across everything between, unless the body is deactivated for the
// jump. Colliders without a body never sweep.
class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The physics system of the current engine, if it has one.
  static PhysicsWorld* Current();

  glm::vec3 Gravity() const;
  void SetGravity(const glm::vec3& gravity);

  // Pairs of layers whose objects pass through each other and make no trigger contacts.
  // Out-of-range layers are refused (false, nothing changes).
  bool IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // One step of the given length. The frame loop calls it through OnFixedStep.
  void Step(float seconds);

  size_t ColliderCount() const;
  size_t BodyCount() const;
  // Trigger contacts currently touching.
  size_t ContactCount() const;

  void OnFixedStep() override;
  void OnSceneUnloaded(Scene& scene) override;

  // Colliders and bodies join on OnEnable and leave on OnDisable.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
