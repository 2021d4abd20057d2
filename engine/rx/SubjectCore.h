#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/rx/Observer.h"
#include "engine/rx/Subscription.h"

namespace engine::rx::detail {

// The receivers of one subject or one message type, and the delivery loop.
//
// Delivery walks the receivers by index up to the count it started with, so receivers that
// join during a delivery wait for the next value and none is visited twice. A receiver that
// leaves only gets a mark; the list is compacted once no delivery of this core is running, so a
// handler may dispose itself, dispose others, subscribe, or deliver again (nested deliveries
// finish before the outer one goes on). Nothing is copied or allocated per delivery.
template <typename T>
class SubjectCore : public std::enable_shared_from_this<SubjectCore<T>> {
 public:
  class Receiver final : public SubscriptionState {
   public:
    Receiver(Observer<T> observer, std::weak_ptr<SubjectCore> core)
        : observer(std::move(observer)), core(std::move(core)) {}
    Observer<T> observer;
    std::weak_ptr<SubjectCore> core;

   protected:
    void OnDispose() override {
      if (auto owner = core.lock()) owner->NoteLeft();
    }
  };

  SubjectCore() = default;
  SubjectCore(const SubjectCore&) = delete;
  SubjectCore& operator=(const SubjectCore&) = delete;
  ~SubjectCore() {
    // Receivers may outlive the core through operator states that hold them; dropping their
    // handlers here breaks those loops.
    for (auto& receiver : receivers_) {
      receiver->core.reset();
      receiver->Dispose();
      Observer<T> dropped = std::exchange(receiver->observer, Observer<T>{});
    }
  }

  Subscription Add(Observer<T> observer) {
    if (completed_) {
      observer.Completed();
      return {};
    }
    if (!observer.next) observer.next = [](const T&) {};
    auto receiver = std::make_shared<Receiver>(std::move(observer), this->weak_from_this());
    receivers_.push_back(receiver);
    return Subscription(std::move(receiver));
  }

  void Next(const T& value) {
    if (completed_) return;
    Delivery delivery(*this);
    const size_t count = receivers_.size();
    for (size_t i = 0; i < count; ++i) {
      Receiver& receiver = *receivers_[i];
      if (!receiver.IsDisposed()) receiver.observer.next(value);
    }
  }

  // Ends the stream: current receivers hear of it, later subscribers at once.
  void Complete() {
    if (completed_) return;
    completed_ = true;
    {
      Delivery delivery(*this);
      const size_t count = receivers_.size();
      for (size_t i = 0; i < count; ++i) {
        Receiver& receiver = *receivers_[i];
        if (!receiver.IsDisposed()) receiver.observer.Completed();
      }
    }
    DisposeAll();
  }

  // Ends every subscription without completing the stream; it can be subscribed to again.
  void DisposeAll() {
    Delivery delivery(*this);
    const size_t count = receivers_.size();
    for (size_t i = 0; i < count; ++i)
      receivers_[i]->Dispose();
  }

  bool IsCompleted() const { return completed_; }
  // Receivers that have not left.
  size_t Count() const { return receivers_.size() - left_; }

 private:
  struct Delivery {
    explicit Delivery(SubjectCore& core) : core(core) { ++core.delivering_; }
    ~Delivery() {
      if (--core.delivering_ == 0 && core.left_ > 0) [[unlikely]]
        core.Compact();
    }
    SubjectCore& core;
  };

  void NoteLeft() {
    ++left_;
    if (delivering_ == 0) Compact();
  }

  void Compact() {
    std::vector<std::shared_ptr<Receiver>> gone;
    std::erase_if(receivers_, [&](const std::shared_ptr<Receiver>& receiver) {
      if (!receiver->IsDisposed()) return false;
      gone.push_back(receiver);
      return true;
    });
    left_ = 0;
    // Handlers are dropped outside the list update: their captures may dispose other receivers
    // of this core as they go, which only marks them again.
    ++delivering_;
    for (auto& receiver : gone)
      Observer<T> dropped = std::exchange(receiver->observer, Observer<T>{});
    gone.clear();
    if (--delivering_ == 0 && left_ > 0) Compact();
  }

  std::vector<std::shared_ptr<Receiver>> receivers_;
  size_t left_ = 0;
  int delivering_ = 0;
  bool completed_ = false;
};

}  // namespace engine::rx::detail
