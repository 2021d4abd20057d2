/*
 * Enters a collider into the current physics world when enabled, finds the body it moves with and
 * passes trigger contacts to observers. Disabling and destruction leave through the stored world_,
 * not whichever world is current by then.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
  if (world_ != nullptr) world_->Remove(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  for (const GameObject* object = gameObject(); object != nullptr; object = object->Parent()) {
    // An inactive object is passed over without ending the climb, so an active parent's body can
    // still be found.
    if (!object->ActiveInHierarchy()) continue;
    for (Rigidbody* body : object->GetComponents<Rigidbody>()) {
      if (body->IsActiveAndEnabled()) return body;
    }
  }
  return nullptr;
}

rx::Observable<Ref<Collider>> Collider::OnTriggerEnterAsObservable() {
  // Later calls share this subject, so all observers hear the same stream.
  if (!entered_) entered_ = std::make_unique<rx::Subject<Ref<Collider>>>();
  return entered_->AsObservable();
}

rx::Observable<Ref<Collider>> Collider::OnTriggerExitAsObservable() {
  if (!exited_) exited_ = std::make_unique<rx::Subject<Ref<Collider>>>();
  return exited_->AsObservable();
}

void Collider::Notify(bool enter, Collider& other) {
  rx::Subject<Ref<Collider>>* subject = enter ? entered_.get() : exited_.get();
  // The subject stays null until somebody asks for that stream.
  if (subject == nullptr || !subject->HasObservers()) return;
  CallGuarded(this, enter ? "OnTriggerEnter stream" : "OnTriggerExit stream",
              [&] { subject->OnNext(Ref<Collider>(&other)); });
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(*this);
}

void Collider::OnDisable() {
  if (world_ != nullptr) world_->Remove(*this);
}

}  // namespace engine
