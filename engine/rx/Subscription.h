#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::rx {

namespace detail {

// What a subscription has to undo: a receiver to take off a subject, a timer to cancel, the
// upstream subscriptions of an operator. Disposing is idempotent.
class SubscriptionState : public std::enable_shared_from_this<SubscriptionState> {
 public:
  SubscriptionState() = default;
  SubscriptionState(const SubscriptionState&) = delete;
  SubscriptionState& operator=(const SubscriptionState&) = delete;
  virtual ~SubscriptionState();

  void Dispose();
  bool IsDisposed() const { return disposed_; }
  // Disposes this when owner stops existing (at once if it already has).
  void BindTo(Object& owner);

 protected:
  virtual void OnDispose() {}

 private:
  struct Binding {
    Ref<Object> owner;
    uint64_t listener = 0;
  };
  bool disposed_ = false;
  std::vector<Binding> bindings_;
};

template <typename Down>
struct OperatorState;

}  // namespace detail

// A handle on a running subscription. Copies share it; dropping every copy does not end it, so
// a fire-and-forget `Subscribe(...)` keeps receiving. It ends on Dispose(), when the stream
// completes, or with the object it was added to.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::shared_ptr<detail::SubscriptionState> state)
      : state_(std::move(state)) {}

  // Harmless on an empty, ended or already disposed subscription.
  void Dispose();
  // True for an empty subscription too: nothing is running through it.
  bool IsDisposed() const { return !state_ || state_->IsDisposed(); }

  // Ties the subscription to an object's or a component's lifetime: it is disposed when that
  // object is destroyed (including with its scene), before the memory goes.
  Subscription& AddTo(GameObject& owner);
  Subscription& AddTo(Component& owner);

 private:
  template <typename Down>
  friend struct detail::OperatorState;

  std::shared_ptr<detail::SubscriptionState> state_;
};

}  // namespace engine::rx
