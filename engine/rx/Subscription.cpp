#include "engine/rx/Subscription.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine::rx {

namespace detail {

SubscriptionState::~SubscriptionState() {
  // A state can die undisposed (its stream went away); its owners must not call back into it.
  for (Binding& binding : bindings_) {
    if (Object* owner = binding.owner.Get()) owner->RemoveDestroyListener(binding.listener);
  }
}

void SubscriptionState::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  std::vector<Binding> bindings = std::move(bindings_);
  bindings_.clear();
  for (Binding& binding : bindings) {
    if (Object* owner = binding.owner.Get()) owner->RemoveDestroyListener(binding.listener);
  }
  OnDispose();
}

void SubscriptionState::BindTo(Object& owner) {
  if (disposed_) return;
  std::weak_ptr<SubscriptionState> weak = weak_from_this();
  const uint64_t listener = owner.AddDestroyListener([weak] {
    if (auto state = weak.lock()) state->Dispose();
  });
  if (listener != 0 && !disposed_) bindings_.push_back({Ref<Object>(&owner), listener});
}

}  // namespace detail

void Subscription::Dispose() {
  // The handle is kept: the state answers IsDisposed and keeps further disposals harmless.
  if (state_) state_->Dispose();
}

Subscription& Subscription::AddTo(GameObject& owner) {
  if (state_) state_->BindTo(owner);
  return *this;
}

Subscription& Subscription::AddTo(Component& owner) {
  if (state_) state_->BindTo(owner);
  return *this;
}

}  // namespace engine::rx
