/*
 * Manages the life of the event bus and the list of listeners told of each published type.
 * Replacing or disposing the broker ends its subscriptions, but a broker still delivering is
 * parked until the outermost Publish returns. The listener list is not edited in place: writers
 * swap in a changed copy, so a reader keeps a whole snapshot.
 */
#include "game/core/GameEvents.h"

#include <algorithm>

namespace {

// Traces read "GameEvents.AddToWallet", the name the records go by in the game.
std::string TraceName(std::string_view cxxName) {
  return engine::rx::MessageBroker::DottedName(cxxName);
}

}  // namespace

void GameEvents::Init() {
  notifiers_.clear();
  Dispose();
  broker_ = std::make_unique<engine::rx::MessageBroker>(&TraceName);
}

void GameEvents::Dispose() {
  if (broker_ == nullptr) return;
  broker_->Dispose();
  // A handler may have called this from inside the broker's own Publish; destroying the broker
  // here would pull it from under that call.
  if (publishing_ > 0) {
    retired_.push_back(std::move(broker_));
  } else {
    broker_.reset();
  }
}

void GameEvents::Note(std::type_index type) {
  if (std::find(notifiers_.begin(), notifiers_.end(), type) == notifiers_.end()) {
    notifiers_.push_back(type);
  }
}

void GameEvents::NotifyPublished(std::type_index type) {
  // Holding the snapshot lets a listener add or remove listeners during the loop; one removed
  // meanwhile can still get this call.
  const std::shared_ptr<const ListenerList> listeners = listeners_.load(std::memory_order_acquire);
  if (!listeners) return;
  for (const auto& [id, listener] : *listeners)
    listener(type);
}

uint64_t GameEvents::AddPublishedEvent(PublishedEventListener listener) {
  // Id 0 means nothing was added; real ids start at 1.
  if (!listener) return 0;
  const uint64_t id = nextListenerId_.fetch_add(1, std::memory_order_relaxed);
  std::shared_ptr<const ListenerList> current = listeners_.load(std::memory_order_acquire);
  std::shared_ptr<const ListenerList> next;
  do {
    // A failed exchange reloads current, so a retry copies the latest list and keeps another
    // thread's change.
    auto grown =
        current ? std::make_shared<ListenerList>(*current) : std::make_shared<ListenerList>();
    grown->emplace_back(id, listener);
    next = std::move(grown);
  } while (!listeners_.compare_exchange_weak(current, next, std::memory_order_acq_rel,
                                             std::memory_order_acquire));
  publishedListenerCount_.fetch_add(1, std::memory_order_acq_rel);
  return id;
}

bool GameEvents::RemovePublishedEvent(uint64_t id) {
  std::shared_ptr<const ListenerList> current = listeners_.load(std::memory_order_acquire);
  std::shared_ptr<const ListenerList> next;
  bool removed = false;
  do {
    if (!current) return false;
    auto shrunk = std::make_shared<ListenerList>(*current);
    removed = std::erase_if(*shrunk, [id](const auto& entry) { return entry.first == id; }) > 0;
    if (!removed) return false;
    next = shrunk->empty() ? nullptr : std::shared_ptr<const ListenerList>(std::move(shrunk));
  } while (!listeners_.compare_exchange_weak(current, next, std::memory_order_acq_rel,
                                             std::memory_order_acquire));
  publishedListenerCount_.fetch_sub(1, std::memory_order_acq_rel);
  return true;
}
