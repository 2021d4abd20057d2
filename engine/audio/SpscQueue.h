#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>

namespace engine {

// A bounded queue between exactly one producer thread and one consumer thread. Neither side
// ever locks or allocates after construction, so the audio callback may drain it. A full
// queue refuses the push instead of waiting: the producer decides what a lost event costs.
template <typename T>
class SpscQueue {
 public:
  // Rounds the capacity up to a power of two so that indices wrap with a mask.
  explicit SpscQueue(size_t capacity) {
    size_t size = 2;
    while (size < capacity + 1)
      size *= 2;
    mask_ = size - 1;
    slots_ = std::make_unique<T[]>(size);
  }
  SpscQueue(const SpscQueue&) = delete;
  SpscQueue& operator=(const SpscQueue&) = delete;

  size_t Capacity() const { return mask_; }

  // Producer side.
  bool TryPush(const T& value) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    const size_t next = (tail + 1) & mask_;
    if (next == head_.load(std::memory_order_acquire)) return false;
    slots_[tail] = value;
    tail_.store(next, std::memory_order_release);
    return true;
  }

  // Consumer side.
  std::optional<T> TryPop() {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return std::nullopt;
    T value = slots_[head];
    head_.store((head + 1) & mask_, std::memory_order_release);
    return value;
  }

 private:
  // Each index on its own cache line, so the two threads do not fight over one.
  static constexpr size_t kLine = 64;
  alignas(kLine) std::atomic<size_t> head_{0};
  alignas(kLine) std::atomic<size_t> tail_{0};
  alignas(kLine) size_t mask_ = 0;
  std::unique_ptr<T[]> slots_;
};

}  // namespace engine
