#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/ColliderShape.h"
#include "engine/rx/Subject.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct ColliderRecord;
}

// A shape that follows its object's transform and scale. A solid collider without a rigid body
// is static scenery; a trigger reports overlaps instead of pushing back. Trigger contacts
// (OnTriggerEnter / OnTriggerExit on the components of both objects) need a rigid body, kinematic
// or not, on at least one side.
class Collider : public Component {
 public:
  ~Collider() override;

  // Designer-set; the physics world picks changes up before its next step.
  glm::vec3 center{0.0f};  // in the object's local space, so scaled with it
  bool isTrigger = false;

  // The shape in world units for the object's lossy scale.
  virtual ColliderShape Shape(const glm::vec3& lossyScale) const = 0;

  // The live rigid body this collider moves with: on its object or the nearest parent.
  Rigidbody* AttachedRigidbody() const;
  // True while the collider takes part in a physics world.
  bool InWorld() const { return record_ != nullptr; }

  // The other collider of each trigger contact this one starts (or ends), after the objects'
  // own OnTriggerEnter/OnTriggerExit hooks. The streams end with the collider.
  rx::Observable<Ref<Collider>> OnTriggerEnterAsObservable();
  rx::Observable<Ref<Collider>> OnTriggerExitAsObservable();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  void Notify(bool enter, Collider& other);

  PhysicsWorld* world_ = nullptr;
  detail::ColliderRecord* record_ = nullptr;
  // Made on first use: most colliders are only ever heard through their objects' hooks.
  std::unique_ptr<rx::Subject<Ref<Collider>>> entered_;
  std::unique_ptr<rx::Subject<Ref<Collider>>> exited_;
};

}  // namespace engine
