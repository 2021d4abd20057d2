#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/rx/Observer.h"
#include "engine/rx/Subscription.h"
#include "engine/rx/TimeBase.h"

namespace engine::rx {

// A stream of values of type T. Observables are cheap handles on a description of the stream;
// each Subscribe starts one run of it (a timer per subscription, a receiver per subject).
// Values arrive on the main loop, synchronously where the source is synchronous; the timed
// operators deliver in the frame phases their systems run in (TimerSystem, FrameSystem).
template <typename T>
class Observable {
 public:
  using ValueType = T;
  using SubscribeFn = std::function<Subscription(Observer<T>)>;

  // A stream that never emits nor completes.
  Observable() = default;
  // subscribe starts a run and returns its subscription, whose state must be kept by whatever
  // delivers the values (as a subject keeps its receivers): operators downstream hold it only
  // weakly, to end it.
  static Observable Create(SubscribeFn subscribe) {
    Observable made;
    made.subscribe_ = std::make_shared<const SubscribeFn>(std::move(subscribe));
    return made;
  }

  Subscription Subscribe(Observer<T> observer) const {
    if (!observer.next) observer.next = [](const T&) {};
    return subscribe_ ? (*subscribe_)(std::move(observer)) : Subscription();
  }
  Subscription Subscribe(std::function<void(const T&)> onNext,
                         std::function<void()> onCompleted = {}) const {
    return Subscribe(Observer<T>{std::move(onNext), std::move(onCompleted)});
  }

  // Values for which predicate holds when they arrive.
  template <typename Predicate>
  Observable Where(Predicate predicate) const;
  template <typename F, typename U = std::decay_t<std::invoke_result_t<F&, const T&>>>
  Observable<U> Select(F transform) const;
  // The first count values, then the end (at once for count <= 0).
  Observable Take(int count) const;
  Observable First() const { return Take(1); }
  // Each value (and the end) seconds later.
  Observable Delay(float seconds, TimeBase base = TimeBase::Game) const;
  // Each value (and the end) frames later, in the frame-delay phase.
  Observable DelayFrame(int frames) const;
  // The last value once seconds have passed without another; the end flushes a waiting value.
  Observable Throttle(float seconds, TimeBase base = TimeBase::Game) const;
  // Collects values until closing emits, then delivers them as one batch (empty if none came).
  // When either stream ends, what was collected is delivered if anything was, then the end.
  template <typename U>
  Observable<std::vector<T>> Buffer(const Observable<U>& closing) const;
  // Values of both streams as they come; ends when both have.
  Observable Merge(const Observable& other) const;
  Observable<Unit> AsUnit() const;

 private:
  std::shared_ptr<const SubscribeFn> subscribe_;
};

// Values of every source as they come; ends when all have.
template <typename T>
Observable<T> Merge(std::vector<Observable<T>> sources);

}  // namespace engine::rx

#include "engine/rx/Operators.h"
