#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
  if (world_ != nullptr) world_->Remove(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  for (const GameObject* object = gameObject(); object != nullptr; object = object->Parent()) {
    if (!object->ActiveInHierarchy()) continue;
    for (Rigidbody* body : object->GetComponents<Rigidbody>()) {
      if (body->IsActiveAndEnabled()) return body;
    }
  }
  return nullptr;
}

Collider::ListenerId Collider::AddTriggerEnterListener(ContactListener listener) {
  listeners_.push_back({nextListener_, true, std::move(listener)});
  return nextListener_++;
}

Collider::ListenerId Collider::AddTriggerExitListener(ContactListener listener) {
  listeners_.push_back({nextListener_, false, std::move(listener)});
  return nextListener_++;
}

void Collider::RemoveTriggerListener(ListenerId id) {
  std::erase_if(listeners_, [&](const Listener& each) { return each.id == id; });
}

size_t Collider::TriggerListenerCount() const {
  return listeners_.size();
}

void Collider::NotifyListeners(bool enter, Collider& other) {
  if (listeners_.empty()) return;
  // Ids, not iterators: a listener may add or remove listeners, or end the contact.
  std::vector<ListenerId> due;
  for (const Listener& each : listeners_) {
    if (each.enter == enter) due.push_back(each.id);
  }
  const Ref<Collider> self(this);
  const Ref<Collider> with(&other);
  for (const ListenerId id : due) {
    if (!self || !with || !InWorld() || !other.InWorld()) return;
    auto at = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const Listener& each) { return each.id == id; });
    if (at == listeners_.end()) continue;
    const ContactListener callback = at->callback;  // the listener may remove itself
    CallGuarded(this, enter ? "trigger enter listener" : "trigger exit listener",
                [&] { callback(other); });
  }
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(*this);
}

void Collider::OnDisable() {
  if (world_ != nullptr) world_->Remove(*this);
}

}  // namespace engine
