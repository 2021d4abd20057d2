#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/ColliderShape.h"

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
  using ContactListener = std::function<void(Collider& other)>;
  using ListenerId = uint64_t;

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

  // Called with the other collider whenever this one starts (or stops) touching through a
  // trigger contact, after the object's own OnTriggerEnter/OnTriggerExit hooks. This is what a
  // contact stream subscribes to. Listeners added or removed during a delivery take effect
  // from the next contact.
  ListenerId AddTriggerEnterListener(ContactListener listener);
  ListenerId AddTriggerExitListener(ContactListener listener);
  void RemoveTriggerListener(ListenerId id);
  size_t TriggerListenerCount() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  struct Listener {
    ListenerId id;
    bool enter;
    ContactListener callback;
  };
  void NotifyListeners(bool enter, Collider& other);

  PhysicsWorld* world_ = nullptr;
  detail::ColliderRecord* record_ = nullptr;
  std::vector<Listener> listeners_;
  ListenerId nextListener_ = 1;
};

}  // namespace engine
