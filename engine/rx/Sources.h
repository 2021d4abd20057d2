#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/rx/FrameSystem.h"
#include "engine/rx/Observable.h"
#include "engine/rx/TimerSystem.h"

namespace engine::rx {

namespace detail {

// The subscription of a timed source. Its task's action owns it, as a subject's receiver list
// owns its receivers: operators downstream only watch it, so it lives while the timer does.
struct TaskSubscription final : SubscriptionState {
  std::weak_ptr<ScheduledTask> task;

 protected:
  void OnDispose() override { Cancel(task); }
};

template <typename Token>
struct EventSubscription final : SubscriptionState {
  Token token{};
  std::function<void(Token)> remove;

 protected:
  void OnDispose() override {
    if (remove) std::exchange(remove, nullptr)(token);
  }
};

}  // namespace detail

// One value (0) seconds after subscribing, then the end.
inline Observable<uint64_t> Timer(float seconds, TimeBase base = TimeBase::Game) {
  return Observable<uint64_t>::Create([seconds, base](Observer<uint64_t> observer) {
    auto state = std::make_shared<detail::TaskSubscription>();
    state->task = TimerSystem::Require("Timer").After(seconds, base, "Timer",
                                                      [state, observer = std::move(observer)] {
                                                        state->Dispose();
                                                        observer.Next(0);
                                                        observer.Completed();
                                                      });
    return Subscription(state);
  });
}

// 0, 1, 2, … one period apart, the first one period after subscribing; never ends.
inline Observable<uint64_t> Interval(float period, TimeBase base = TimeBase::Game) {
  return Observable<uint64_t>::Create([period, base](Observer<uint64_t> observer) {
    auto state = std::make_shared<detail::TaskSubscription>();
    state->task =
        TimerSystem::Require("Interval")
            .Every(period, base, "Interval",
                   [state, count = uint64_t{0}, observer = std::move(observer)]() mutable {
                     if (!state->IsDisposed()) observer.Next(count++);
                   });
    return Subscription(state);
  });
}

// The frame count, once per frame in the frame-delay phase, from the frame of subscribing
// (when that phase is still to come) on.
inline Observable<uint64_t> EveryUpdate() {
  return Observable<uint64_t>::Create([](Observer<uint64_t> observer) {
    return FrameSystem::Require("EveryUpdate").EveryFrame(std::move(observer));
  });
}

// A stream over a callback-style event of some engine or kit object: add(handler) attaches a
// handler and returns a token, remove(token) detaches it. Each subscription attaches its own
// handler and detaches it when disposed. Engine types that own their events outright (a
// collider's trigger contacts, a UI element's pointer presses) keep a Subject instead.
template <typename T, typename Add, typename Remove>
Observable<T> FromEvent(Add add, Remove remove) {
  using Token = std::decay_t<std::invoke_result_t<Add&, std::function<void(const T&)>>>;
  return Observable<T>::Create([add, remove](Observer<T> observer) mutable {
    auto state = std::make_shared<detail::EventSubscription<Token>>();
    // The handler keeps the state: the event's owner holds the subscription alive until it is
    // disposed, like any other source.
    // A value may end the subscription (Take's last one), and the owner may then destroy this
    // handler while it runs, with the operators it holds. The call keeps its own references,
    // as subjects and the broker keep theirs during a delivery.
    auto next = std::make_shared<std::function<void(const T&)>>(std::move(observer.next));
    state->token = add(std::function<void(const T&)>([state, next](const T& value) {
      if (state->IsDisposed() || !*next) return;
      const auto keep = next;
      (*keep)(value);
    }));
    state->remove = remove;
    return Subscription(state);
  });
}

}  // namespace engine::rx
