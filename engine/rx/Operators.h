/*
 * Builds the stream operators by wrapping: each one yields an Observable that captures its source
 * by value and, when subscribed to, subscribes to that source with handlers that filter, change,
 * postpone or gather values. Where and Select need no state and hand back the source's own
 * subscription; AsUnit and the member Merge build on other operators. The rest share a state
 * object between their handlers, and its disposed flag decides whether a late value or end still
 * goes downstream.
 */
#pragma once

// Operator definitions of Observable; included from Observable.h.

#include <optional>

#include "engine/rx/FrameSystem.h"
#include "engine/rx/Observable.h"
#include "engine/rx/TimerSystem.h"

namespace engine::rx {

namespace detail {

// The state of an operator's subscription: the downstream observer and what it subscribed
// upstream. Ownership runs one way, from a source to its subscribers: whatever delivers (a
// subject's receiver list, the timer queue, an event's handlers) owns the upstream subscription,
// whose handlers own this state, whose observer owns the next one down. So the chain lives as
// long as its source keeps it, whether or not anyone holds the Subscription, and goes with it.
// The upstream subscriptions are only watched, to end them: held strongly they would close a
// loop through this state that nothing breaks when a source goes away without completing.
template <typename Down>
struct OperatorState : SubscriptionState {
  explicit OperatorState(Observer<Down> down) : down(std::move(down)) {}
  Observer<Down> down;
  std::vector<std::weak_ptr<SubscriptionState>> upstream;

  // Watches an upstream subscription; one made after this state ended is ended at once.
  void Adopt(const Subscription& subscription) {
    const std::shared_ptr<SubscriptionState>& state = subscription.state_;
    if (!state) return;
    // A source that delivers synchronously can end this state while Subscribe is still running,
    // before there is a subscription to adopt. Take(1) on such a source is one case.
    if (IsDisposed()) {
      state->Dispose();
      return;
    }
    upstream.push_back(state);
  }

  // Ends the subscription and tells downstream, once.
  void Finish() {
    if (IsDisposed()) return;
    // Disposing comes first, so a completion handler that leads back here finds the state ended
    // and the end is not sent twice.
    Dispose();
    down.Completed();
  }

 protected:
  void OnDispose() override {
    // The list is detached before the loop, so nothing that runs during the disposals can change
    // what is being walked. An expired entry means the source has already let go.
    for (const std::weak_ptr<SubscriptionState>& each : std::exchange(upstream, {})) {
      if (auto alive = each.lock()) alive->Dispose();
    }
  }
};

template <typename T>
struct TakeState : OperatorState<T> {
  using OperatorState<T>::OperatorState;
  // Values still to pass on; above 0 while the stream is running.
  int remaining = 0;
};

template <typename T>
struct ThrottleState : OperatorState<T> {
  using OperatorState<T>::OperatorState;
  // The value waiting for the quiet period to pass; empty when none is waiting.
  std::optional<T> latest;
  std::weak_ptr<ScheduledTask> pending;

  // Sends the waiting value, if there is one. It is called by the timer and also at the end of the
  // source, when the timer may still be pending and must be cancelled.
  void Flush() {
    Cancel(pending);
    pending.reset();
    if (!latest) return;
    // The value is taken out before delivery, so a handler that causes a new value to arrive does
    // not have that one wiped afterwards.
    T value = std::move(*latest);
    latest.reset();
    this->down.Next(value);
  }

 protected:
  void OnDispose() override {
    // The override replaces the base version, so without this call the upstream subscriptions
    // would keep running.
    OperatorState<T>::OnDispose();
    Cancel(pending);
  }
};

template <typename T>
struct BufferState : OperatorState<std::vector<T>> {
  using OperatorState<std::vector<T>>::OperatorState;
  std::vector<T> items;

  // Reached from both the source and the closing stream. The first to end delivers the leftovers
  // and finishes; the other then finds the state disposed.
  void End() {
    if (this->IsDisposed()) return;
    if (!items.empty()) {
      std::vector<T> batch = std::exchange(items, {});
      this->down.Next(batch);
    }
    this->Finish();
  }
};

template <typename T>
struct MergeState : OperatorState<T> {
  using OperatorState<T>::OperatorState;
  // Sources that have not completed yet.
  size_t running = 0;
};

}  // namespace detail

template <typename T>
template <typename Predicate>
Observable<T> Observable<T>::Where(Predicate predicate) const {
  return Create([source = *this, predicate](Observer<T> down) {
    // next can be called without a check because Observable::Subscribe fills in an empty one. The
    // end bypasses the predicate.
    return source.Subscribe(Observer<T>{[predicate, next = std::move(down.next)](const T& value) {
                                          if (predicate(value)) next(value);
                                        },
                                        std::move(down.completed)});
  });
}

template <typename T>
template <typename F, typename U>
Observable<U> Observable<T>::Select(F transform) const {
  return Observable<U>::Create([source = *this, transform](Observer<U> down) {
    return source.Subscribe(Observer<T>{
        [transform, next = std::move(down.next)](const T& value) { next(transform(value)); },
        std::move(down.completed)});
  });
}

template <typename T>
Observable<T> Observable<T>::Take(int count) const {
  return Create([source = *this, count](Observer<T> down) {
    auto state = std::make_shared<detail::TakeState<T>>(std::move(down));
    state->remaining = count;
    // The source is not subscribed to at all in this case.
    if (count <= 0) {
      state->Finish();
      return Subscription(state);
    }
    state->Adopt(source.Subscribe(Observer<T>{[state](const T& value) {
                                                // A synchronous source may go on emitting before
                                                // Adopt can end it; this keeps those values out and
                                                // remaining from dropping below 0.
                                                if (state->IsDisposed()) return;
                                                // With Take(2), the first value lowers remaining to
                                                // 1 and the second to 0, which makes it the last.
                                                const bool last = --state->remaining == 0;
                                                // Off the source before the last value goes out, so
                                                // a handler that sends another value of the same
                                                // stream does not see it come through again.
                                                if (last) state->Dispose();
                                                state->down.Next(value);
                                                // Finish would do nothing here, since the state is
                                                // already disposed, so the end is sent directly.
                                                if (last) state->down.Completed();
                                              },
                                              [state] { state->Finish(); }}));
    return Subscription(state);
  });
}

template <typename T>
Observable<T> Observable<T>::Delay(float seconds, TimeBase base) const {
  return Create([source = *this, seconds, base](Observer<T> down) {
    // Asked for here as well, so that a missing system throws on Subscribe and not at the first
    // value.
    TimerSystem::Require("Delay");
    auto state = std::make_shared<detail::OperatorState<T>>(std::move(down));
    state->Adopt(source.Subscribe(Observer<T>{
        [state, seconds, base](const T& value) {
          // The value is copied into the action because the reference ends with this call. The
          // action also holds the state, so a waiting value still arrives if the source goes away,
          // and is dropped if the subscription has ended.
          TimerSystem::Require("Delay").After(seconds, base, "Delay", [state, value] {
            if (!state->IsDisposed()) state->down.Next(value);
          });
        },
        [state, seconds, base] {
          // Finishing at once would dispose the state and lose the values still waiting, so the
          // end is postponed too.
          TimerSystem::Require("Delay").After(seconds, base, "Delay", [state] { state->Finish(); });
        }}));
    return Subscription(state);
  });
}

template <typename T>
Observable<T> Observable<T>::DelayFrame(int frames) const {
  return Create([source = *this, frames](Observer<T> down) {
    FrameSystem::Require("DelayFrame");
    auto state = std::make_shared<detail::OperatorState<T>>(std::move(down));
    state->Adopt(source.Subscribe(Observer<T>{
        [state, frames](const T& value) {
          // Even 0 frames goes through the queue; the value is not passed on within this call.
          FrameSystem::Require("DelayFrame").AfterFrames(frames, "DelayFrame", [state, value] {
            if (!state->IsDisposed()) state->down.Next(value);
          });
        },
        [state, frames] {
          FrameSystem::Require("DelayFrame").AfterFrames(frames, "DelayFrame", [state] {
            state->Finish();
          });
        }}));
    return Subscription(state);
  });
}

template <typename T>
Observable<T> Observable<T>::Throttle(float seconds, TimeBase base) const {
  return Create([source = *this, seconds, base](Observer<T> down) {
    TimerSystem::Require("Throttle");
    auto state = std::make_shared<detail::ThrottleState<T>>(std::move(down));
    state->Adopt(source.Subscribe(Observer<T>{
        [state, seconds, base](const T& value) {
          if (state->IsDisposed()) return;
          // Each value replaces the waiting one and restarts the wait. With seconds = 1 and values
          // at 0, 0.5 and 2, the first is dropped, the second is due at 1.5 and the third at 3.
          state->latest = value;
          detail::Cancel(state->pending);
          state->pending =
              TimerSystem::Require("Throttle").After(seconds, base, "Throttle", [state] {
                if (!state->IsDisposed()) state->Flush();
              });
        },
        [state] {
          if (state->IsDisposed()) return;
          // Flush must precede Finish, which disposes the state and cancels the timer.
          state->Flush();
          state->Finish();
        }}));
    return Subscription(state);
  });
}

template <typename T>
template <typename U>
Observable<std::vector<T>> Observable<T>::Buffer(const Observable<U>& closing) const {
  using Batch = std::vector<T>;
  return Observable<Batch>::Create([source = *this, closing](Observer<Batch> down) {
    auto state = std::make_shared<detail::BufferState<T>>(std::move(down));
    // The source is subscribed to first, so values it emits synchronously are collected before
    // closing can emit.
    state->Adopt(source.Subscribe(Observer<T>{[state](const T& value) {
                                                if (!state->IsDisposed())
                                                  state->items.push_back(value);
                                              },
                                              [state] { state->End(); }}));
    state->Adopt(closing.Subscribe(Observer<U>{[state](const U&) {
                                                 if (state->IsDisposed()) return;
                                                 // Emptying items before delivery puts values that
                                                 // arrive meanwhile into the next batch. The sequence
                                                 // 1, 2, close, close, 3, end gives [1, 2], [], [3]
                                                 // and then the end.
                                                 Batch batch = std::exchange(state->items, {});
                                                 state->down.Next(batch);
                                               },
                                               [state] { state->End(); }}));
    return Subscription(state);
  });
}

template <typename T>
Observable<T> Observable<T>::Merge(const Observable& other) const {
  // The rx:: qualifier is needed because this member hides the free function of the same name.
  return rx::Merge<T>({*this, other});
}

template <typename T>
Observable<Unit> Observable<T>::AsUnit() const {
  return Select([](const T&) { return Unit{}; });
}

template <typename T>
Observable<T> Merge(std::vector<Observable<T>> sources) {
  return Observable<T>::Create([sources = std::move(sources)](Observer<T> down) {
    auto state = std::make_shared<detail::MergeState<T>>(std::move(down));
    // Set to the full count before subscribing; counting up in the loop would let a source that
    // completes synchronously bring it to 0 too early.
    state->running = sources.size();
    // With no sources, no completion handler would ever send the end.
    if (sources.empty()) state->Finish();
    for (const Observable<T>& source : sources) {
      if (state->IsDisposed()) break;
      state->Adopt(source.Subscribe(Observer<T>{[state](const T& value) {
                                                  if (!state->IsDisposed()) state->down.Next(value);
                                                },
                                                [state] {
                                                  if (--state->running == 0) state->Finish();
                                                }}));
    }
    return Subscription(state);
  });
}

}  // namespace engine::rx
