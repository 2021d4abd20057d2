#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace QuillLibrary {

// Listeners that may be added or removed from any thread while the main thread calls them: the
// list is replaced whole by a compare-and-swap, and a call runs over the list it started with.
template <typename... Args>
class AtomicCallbackList {
 public:
  using Callback = std::function<void(Args...)>;

  // The id removes the listener again; an empty callback is refused with 0.
  uint64_t Add(Callback callback) {
    if (!callback) return 0;
    const uint64_t id = nextId_.fetch_add(1, std::memory_order_relaxed);
    Swap([&](List& list) {
      list.emplace_back(id, callback);
      return true;
    });
    return id;
  }

  bool Remove(uint64_t id) {
    return Swap([id](List& list) {
      return std::erase_if(list, [id](const auto& entry) { return entry.first == id; }) > 0;
    });
  }

  bool Empty() const {
    const std::shared_ptr<const List> list = list_.load(std::memory_order_acquire);
    return !list || list->empty();
  }

  void Invoke(Args... args) const {
    const std::shared_ptr<const List> list = list_.load(std::memory_order_acquire);
    if (!list) return;
    for (const auto& [id, callback] : *list)
      callback(args...);
  }

 private:
  using List = std::vector<std::pair<uint64_t, Callback>>;

  template <typename Change>
  bool Swap(Change change) {
    std::shared_ptr<const List> current = list_.load(std::memory_order_acquire);
    std::shared_ptr<const List> next;
    do {
      auto copy = current ? std::make_shared<List>(*current) : std::make_shared<List>();
      if (!change(*copy)) return false;
      next = std::move(copy);
    } while (!list_.compare_exchange_weak(current, next, std::memory_order_acq_rel,
                                          std::memory_order_acquire));
    return true;
  }

  std::atomic<std::shared_ptr<const List>> list_;
  std::atomic<uint64_t> nextId_{1};
};

}  // namespace QuillLibrary
