#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/rx/Observable.h"
#include "engine/rx/RecordName.h"
#include "engine/rx/SubjectCore.h"
#include "engine/rx/TraceFields.h"

namespace engine::rx {

namespace detail {
// Numbers from 1 up; 0 is never a type's.
size_t NextTypeSlot();
// A small dense number per record type, so a broker finds a type's receivers by indexing.
template <typename T>
size_t TypeSlot() {
  static const size_t slot = NextTypeSlot();
  return slot;
}
// The same number, read without the first-use check of TypeSlot, for Publish. Its
// initialisation is not ordered against other files' static objects, and before it runs it
// reads 0, which no broker has a receiver list for: Publish then takes its slow path, which asks
// TypeSlot.
template <typename T>
inline const size_t kTypeSlot = TypeSlot<T>();
}  // namespace detail

// Typed publish/subscribe: one stream per record type.
//
// Publish calls every current receiver of exactly that type synchronously, in subscription
// order, before it returns. A receiver may publish again (that delivery completes first),
// subscribe or dispose receivers; those added during a delivery wait for the next record, none
// is skipped or called twice. Everything runs on the main loop. A broker must outlive its own
// deliveries: destroy it from outside a handler (Dispose is fine inside one).
//
// With tracing on (Engine::Tracing), every Publish is written to the trace under the record's
// name, RecordName<T> passed through the broker's naming style.
class MessageBroker {
 public:
  // Turns a record's C++ name ("GameEvents::AddToWallet") into its trace name.
  using NamingStyle = std::function<std::string(std::string_view cxxName)>;
  // The name without its scopes: "AddToWallet" (the default).
  static std::string BareName(std::string_view cxxName);
  // Scopes joined by dots: "GameEvents.AddToWallet".
  static std::string DottedName(std::string_view cxxName);

  MessageBroker() : MessageBroker(&BareName) {}
  explicit MessageBroker(NamingStyle style) : style_(std::move(style)) {}
  MessageBroker(const MessageBroker&) = delete;
  MessageBroker& operator=(const MessageBroker&) = delete;
  ~MessageBroker();

  // For code that has no broker of its own to hand.
  static MessageBroker& Default();

  template <typename T>
  Observable<T> Receive() {
    std::weak_ptr<detail::SubjectCore<T>> weak = Core<T>();
    return Observable<T>::Create([weak](Observer<T> observer) {
      auto alive = weak.lock();
      return alive ? alive->Add(std::move(observer)) : Subscription();
    });
  }

  template <typename T>
  void Publish(const T& record) {
    // The trace is written out of line, so that nothing it needs takes a register from the
    // delivery loop; a running engine is the usual case, a tracing one the rare one.
    if (Engine* engine = Engine::Current(); engine != nullptr) [[likely]] {
      if (engine->Tracing()) [[unlikely]]
        TraceOf<T>(*engine, record);
    }
    CoreOf<T>().Next(record);
  }

  // Ends every subscription taken on this broker. It stays usable: later Receive calls
  // subscribe afresh.
  void Dispose();

  template <typename T>
  size_t ReceiverCount() {
    return Core<T>()->Count();
  }

  // The trace name of T on this broker.
  template <typename T>
  const std::string& TraceName() {
    return TraceName(ChannelOf<T>());
  }

 private:
  struct Channel {
    std::shared_ptr<void> core;  // a detail::SubjectCore<T>
    void (*disposeAll)(void* core) = nullptr;
    std::string (*cxxName)() = nullptr;
    std::string traceName;  // filled on first use
  };

  template <typename T>
  Channel& ChannelOf() {
    const size_t slot = detail::TypeSlot<T>();
    if (slot >= channels_.size() || !channels_[slot].core) [[unlikely]] {
      if (slot >= channels_.size()) {
        channels_.resize(slot + 1);
        cores_.resize(slot + 1);
        coreCount_ = cores_.size();
      }
      Channel& made = channels_[slot];
      made.core = std::make_shared<detail::SubjectCore<T>>();
      made.disposeAll = [](void* core) {
        static_cast<detail::SubjectCore<T>*>(core)->DisposeAll();
      };
      made.cxxName = &RecordName<T>::Get;
      cores_[slot] = made.core.get();
    }
    return channels_[slot];
  }
  // What Publish needs of a channel, from a list of plain pointers: one load finds it.
  template <typename T>
  detail::SubjectCore<T>& CoreOf() {
    const size_t slot = detail::kTypeSlot<T>;
    void* core = slot < coreCount_ ? cores_[slot] : nullptr;
    if (core == nullptr) [[unlikely]]
      core = ChannelOf<T>().core.get();
    return *static_cast<detail::SubjectCore<T>*>(core);
  }
  template <typename T>
  std::shared_ptr<detail::SubjectCore<T>> Core() {
    return std::static_pointer_cast<detail::SubjectCore<T>>(ChannelOf<T>().core);
  }
  const std::string& TraceName(Channel& channel);
  template <typename T>
  [[gnu::noinline, gnu::cold]] void TraceOf(Engine& engine, const T& record) {
    if constexpr (HasTraceFields<T>) {
      if (engine.WritesTrace()) {
        TraceFields fields;
        record.TraceFields(fields);
        Trace(engine, ChannelOf<T>(), &fields);
        return;
      }
    }
    Trace(engine, ChannelOf<T>(), nullptr);
  }
  void Trace(Engine& engine, Channel& channel, const TraceFields* fields);

  NamingStyle style_;
  std::vector<Channel> channels_;
  std::vector<void*> cores_;  // channels_[slot].core.get(), or null before first use
  size_t coreCount_ = 0;      // cores_.size(), without the subtraction
};

}  // namespace engine::rx
