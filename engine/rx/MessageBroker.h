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

namespace engine::rx {

namespace detail {
size_t NextTypeSlot();
// A small dense number per record type, so a broker finds a type's receivers by indexing.
// A variable rather than a function's static: reading it needs no first-use check.
template <typename T>
inline const size_t kTypeSlot = NextTypeSlot();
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
    // The engine is asked first, before anything of the broker is loaded: the call is opaque to
    // the compiler, and made later it would force the channel to be fetched again.
    if (Engine* engine = Engine::Current(); engine != nullptr && engine->Tracing()) [[unlikely]] {
      Trace(*engine, ChannelOf<T>());
    }
    static_cast<detail::SubjectCore<T>*>(ChannelOf<T>().core.get())->Next(record);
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
    const size_t slot = detail::kTypeSlot<T>;
    if (slot >= channels_.size() || !channels_[slot].core) [[unlikely]] {
      if (slot >= channels_.size()) channels_.resize(slot + 1);
      Channel& made = channels_[slot];
      made.core = std::make_shared<detail::SubjectCore<T>>();
      made.disposeAll = [](void* core) {
        static_cast<detail::SubjectCore<T>*>(core)->DisposeAll();
      };
      made.cxxName = &RecordName<T>::Get;
    }
    return channels_[slot];
  }
  template <typename T>
  std::shared_ptr<detail::SubjectCore<T>> Core() {
    return std::static_pointer_cast<detail::SubjectCore<T>>(ChannelOf<T>().core);
  }
  const std::string& TraceName(Channel& channel);
  void Trace(Engine& engine, Channel& channel);

  NamingStyle style_;
  std::vector<Channel> channels_;
};

}  // namespace engine::rx
