#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace kits {

// Listeners called in the order they were added. A listener may carry an owner key so that
// the owner can take it off again (std::function has no identity of its own). Firing works on
// a copy, so a listener may add or remove listeners while it runs.
template <typename... Args>
class CallbackList {
 public:
  using Listener = std::function<void(Args...)>;

  void Add(Listener listener, const void* owner = nullptr) {
    listeners_.push_back({owner, std::move(listener)});
  }
  // Takes off every listener of this owner; false when there was none.
  bool Remove(const void* owner) {
    const auto before = listeners_.size();
    std::erase_if(listeners_, [owner](const Entry& entry) { return entry.owner == owner; });
    return listeners_.size() != before;
  }
  bool Contains(const void* owner) const {
    for (const Entry& entry : listeners_) {
      if (entry.owner == owner) return true;
    }
    return false;
  }
  bool HasListeners() const { return !listeners_.empty(); }
  size_t Count() const { return listeners_.size(); }
  void Clear() { listeners_.clear(); }

  void Fire(Args... args) const {
    const std::vector<Entry> copy = listeners_;
    for (const Entry& entry : copy) {
      if (entry.listener) entry.listener(args...);
    }
  }

 private:
  struct Entry {
    const void* owner;
    Listener listener;
  };
  std::vector<Entry> listeners_;
};

}  // namespace kits
