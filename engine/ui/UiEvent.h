#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace engine::ui {

// Listeners a widget calls when something happens to it (a click, an edit ending). Each runs
// at the engine boundary with the widget as context, so one failing listener is logged and the
// others still run. A listener removed during a delivery is not called after its removal; one
// added during a delivery waits for the next. A listener may destroy the widget itself.
template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  uint64_t AddListener(Listener listener) {
    state_->entries.push_back({++state_->lastId, std::make_shared<Listener>(std::move(listener))});
    return state_->lastId;
  }
  // False for an id that is not listening.
  bool RemoveListener(uint64_t id) {
    auto& entries = state_->entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->id == id) {
        entries.erase(it);
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() { state_->entries.clear(); }
  size_t ListenerCount() const { return state_->entries.size(); }

  void Invoke(const Object* context, std::string_view what, Args... args) const {
    // Held for the delivery: a listener may destroy the widget, and this event with it.
    const std::shared_ptr<State> state = state_;
    const std::vector<Entry> snapshot = state->entries;
    for (const Entry& entry : snapshot) {
      if (!state->Has(entry.id)) continue;
      CallGuarded(context, what, [&] { (*entry.listener)(args...); });
    }
  }

 private:
  struct Entry {
    uint64_t id;
    std::shared_ptr<Listener> listener;  // shared so a snapshot is cheap to take
  };
  struct State {
    std::vector<Entry> entries;
    uint64_t lastId = 0;
    bool Has(uint64_t id) const {
      for (const Entry& entry : entries) {
        if (entry.id == id) return true;
      }
      return false;
    }
  };

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine::ui
