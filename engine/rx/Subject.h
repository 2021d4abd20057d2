#pragma once

#include <memory>
#include <utility>

#include "engine/rx/Observable.h"
#include "engine/rx/SubjectCore.h"

namespace engine::rx {

// A stream that its owner pushes values into. Whoever owns one (a collider its trigger
// contacts, a UI element its pointer presses, a component its own events) exposes it as an
// Observable; subscribers are called synchronously, in subscription order, by OnNext.
// Destroying the subject ends every subscription taken on it.
template <typename T>
class Subject : public Observable<T> {
 public:
  Subject() : Subject(std::make_shared<detail::SubjectCore<T>>()) {}
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;

  void OnNext(const T& value) {
    // Held for the delivery: a handler may destroy the subject's owner, and with it the subject.
    std::shared_ptr<detail::SubjectCore<T>> keep = core_;
    keep->Next(value);
  }
  // Current subscribers hear of the end; later ones at once; later values are dropped.
  void OnCompleted() {
    std::shared_ptr<detail::SubjectCore<T>> keep = core_;
    keep->Complete();
  }
  bool HasObservers() const { return core_->Count() > 0; }
  size_t ObserverCount() const { return core_->Count(); }
  bool IsCompleted() const { return core_->IsCompleted(); }

  // The stream alone, for owners that do not let others push values.
  Observable<T> AsObservable() const { return *this; }

 private:
  explicit Subject(std::shared_ptr<detail::SubjectCore<T>> core)
      : Observable<T>(SourceOf(core)), core_(std::move(core)) {}

  static Observable<T> SourceOf(const std::shared_ptr<detail::SubjectCore<T>>& core) {
    return Observable<T>::Create(
        [weak = std::weak_ptr<detail::SubjectCore<T>>(core)](Observer<T> observer) {
          auto alive = weak.lock();
          return alive ? alive->Add(std::move(observer)) : Subscription();
        });
  }

  std::shared_ptr<detail::SubjectCore<T>> core_;
};

}  // namespace engine::rx
