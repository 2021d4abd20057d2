#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace engine {

// How many of the engine's things are alive right now, kept by their own constructors and
// destructors, so reading them costs one load and nothing walks a scene. A game that loads the
// same scene again and again must come back to the same numbers at every load: whatever keeps
// growing is held by something that outlived its scene.
class LiveCount {
 public:
  enum Kind : size_t {
    kObjects,      // every engine object: scene objects, components and assets
    kGameObjects,  // scene objects
    kComponents,
    kReceivers,           // subscriptions to a stream: the bus's and every subject's
    kTemplateObjects,     // the part of the scene objects that templates hold
    kTemplateComponents,  // and of the components
    kKinds
  };

  static int64_t Of(Kind kind) { return counts_[kind].load(std::memory_order_relaxed); }
  static void Up(Kind kind) { counts_[kind].fetch_add(1, std::memory_order_relaxed); }
  static void Down(Kind kind) { counts_[kind].fetch_sub(1, std::memory_order_relaxed); }
  static void Add(Kind kind, int64_t n) { counts_[kind].fetch_add(n, std::memory_order_relaxed); }

 private:
  // Relaxed atomics: assets may be made off the main thread; only the totals matter.
  static inline std::array<std::atomic<int64_t>, kKinds> counts_{};
};

}  // namespace engine
