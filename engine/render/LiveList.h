#pragma once

#include <algorithm>
#include <vector>

namespace engine {

// The enabled components of one kind, in the order they were enabled. Kept by OnEnable and
// OnDisable so the renderer never walks the hierarchy to find what to draw.
template <typename T>
class LiveList {
 public:
  void Add(T* item) {
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
  }
  void Remove(T* item) { std::erase(items_, item); }
  const std::vector<T*>& Items() const { return items_; }

 private:
  std::vector<T*> items_;
};

}  // namespace engine
