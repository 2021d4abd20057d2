#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/LiveCount.h"
#include "engine/rx/Observer.h"
#include "engine/rx/Subscription.h"

namespace engine::rx::detail {

// The receivers of one subject or one message type, and the delivery loop.
//
// Delivery walks the receivers by index up to the count it started with, so receivers that
// join during a delivery wait for the next value and none is visited twice. A receiver that
// leaves only has its slot pointed at a handler that does nothing; the list is compacted once no
// delivery of this core is running, so a handler may dispose itself, dispose others, subscribe,
// or deliver again (nested deliveries finish before the outer one goes on). Nothing is copied or
// allocated per delivery.
template <typename T>
class SubjectCore : public std::enable_shared_from_this<SubjectCore<T>> {
 public:
  class Receiver final : public SubscriptionState {
   public:
    Receiver(Observer<T> observer, std::weak_ptr<SubjectCore> core)
        : observer(std::move(observer)), core(std::move(core)) {
      LiveCount::Up(LiveCount::kReceivers);
    }
    // Counted while it receives: from its subscription to its disposal (or its end, had it
    // never been disposed).
    ~Receiver() override {
      if (!IsDisposed()) LiveCount::Down(LiveCount::kReceivers);
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    Observer<T> observer;
    std::weak_ptr<SubjectCore> core;
    size_t slot = 0;  // its place in the core's lists; Compact keeps it up to date

   protected:
    void OnDispose() override {
      LiveCount::Down(LiveCount::kReceivers);
      if (auto owner = core.lock()) owner->NoteLeft(slot);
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
    receiver->slot = receivers_.size();
    handlers_.push_back(&receiver->observer.next);
    receivers_.push_back(receiver);
    if (delivering_) {
      tidy_ = true;  // the running deliveries keep their count; the list settles after them
    } else {
      count_ = handlers_.size();
    }
    return Subscription(std::move(receiver));
  }

  void Next(const T& value) {
    // Once completed the core has no receivers left (Complete disposes them all), so only a
    // delivery that is already running has to ask.
    if (delivering_) [[unlikely]] {
      if (!completed_) VisitNested(value);
      return;
    }
    delivering_ = true;
    const Outermost outermost{*this};
    // The bound is read from count_ after every call rather than kept: nothing changes it
    // during a delivery, and the loop then holds one register fewer across the handler.
    for (size_t i = 0; i < count_; ++i)
      (*handlers_[i])(value);
  }

  // Ends the stream: current receivers hear of it, later subscribers at once.
  void Complete() {
    if (completed_) return;
    completed_ = true;
    try {
      Deliver([&] {
        const size_t count = receivers_.size();
        for (size_t i = 0; i < count; ++i) {
          Receiver& receiver = *receivers_[i];
          if (!receiver.IsDisposed()) receiver.observer.Completed();
        }
      });
    } catch (...) {
      // A failing end handler still ends the stream for everyone: no value reaches a
      // receiver after the end.
      DisposeAll();
      throw;
    }
    DisposeAll();
  }

  // Ends every subscription without completing the stream; it can be subscribed to again.
  void DisposeAll() {
    Deliver([&] {
      const size_t count = receivers_.size();
      for (size_t i = 0; i < count; ++i)
        receivers_[i]->Dispose();
    });
  }

  bool IsCompleted() const { return completed_; }
  // Receivers that have not left.
  size_t Count() const { return receivers_.size() - left_; }

 private:
  using Handler = std::function<void(const T&)>;

  // A delivery inside another: it reaches those who joined since the outer one began.
  void VisitNested(const T& value) {
    const size_t count = handlers_.size();
    for (size_t i = 0; i < count; ++i)
      (*handlers_[i])(value);
  }

  // Only the outermost delivery marks the core and tidies the list; a nested one runs inside it
  // and leaves both to it. The mark is set and cleared with constants rather than counted up and
  // down, so that one delivery does not wait for the previous one's write to land.
  template <typename Loop>
  void Deliver(const Loop& loop) {
    if (delivering_) {
      loop();
      return;
    }
    delivering_ = true;
    const Outermost outermost{*this};
    loop();
  }
  struct Outermost {
    ~Outermost() {
      core.delivering_ = false;
      if (core.tidy_) [[unlikely]]
        core.Compact();
    }
    SubjectCore& core;
  };

  void NoteLeft(size_t slot) {
    handlers_[slot] = &Left();
    ++left_;
    tidy_ = true;
    if (!delivering_) Compact();
  }

  void Compact() {
    std::vector<std::shared_ptr<Receiver>> gone;
    size_t kept = 0;
    for (size_t i = 0; i < receivers_.size(); ++i) {
      if (handlers_[i] == &Left()) {
        gone.push_back(std::move(receivers_[i]));
        continue;
      }
      receivers_[kept] = std::move(receivers_[i]);
      handlers_[kept] = handlers_[i];
      receivers_[kept]->slot = kept;
      ++kept;
    }
    receivers_.resize(kept);
    handlers_.resize(kept);
    count_ = kept;
    left_ = 0;
    tidy_ = false;
    // Handlers are dropped outside the list update: their captures may dispose other receivers
    // of this core as they go, which only marks them again.
    delivering_ = true;
    for (auto& receiver : gone)
      Observer<T> dropped = std::exchange(receiver->observer, Observer<T>{});
    gone.clear();
    delivering_ = false;
    if (tidy_) Compact();
  }

  // The handler of every slot whose receiver left, until the list is compacted. Never
  // destroyed: a core that lives into static destruction may still point at it.
  static const Handler& Left() {
    static const Handler* const left = new Handler([](const T&) {});
    return *left;
  }

  // receivers_ owns; handlers_ is all a delivery reads, slot for slot the same receivers.
  std::vector<const Handler*> handlers_;
  // handlers_.size() outside deliveries; during one, the count the outermost one began with.
  size_t count_ = 0;
  bool delivering_ = false;
  bool tidy_ = false;  // receivers left or joined during a delivery: Compact when it ends
  bool completed_ = false;
  size_t left_ = 0;
  std::vector<std::shared_ptr<Receiver>> receivers_;
};

}  // namespace engine::rx::detail
