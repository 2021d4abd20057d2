#pragma once

#include <functional>

namespace engine::rx {

// The value of streams that only say "now": clicks, timer ticks turned into signals.
struct Unit {
  friend bool operator==(Unit, Unit) = default;
};

// Where a stream delivers: each value, and the end of the stream (either may be empty).
template <typename T>
struct Observer {
  std::function<void(const T&)> next;
  std::function<void()> completed;

  void Next(const T& value) const {
    if (next) next(value);
  }
  void Completed() const {
    if (completed) completed();
  }
};

}  // namespace engine::rx
