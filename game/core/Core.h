#pragma once

#include <cstdint>

#include "engine/rx/Observable.h"

namespace GameSystem {

// Small shared steps of the game core.
class Core {
 public:
  // Emits 0 once, on the main loop, after `seconds` of game time (the time scale stretches it),
  // then ends.
  static engine::rx::Observable<uint64_t> TimerEvent(float seconds);
  // Marks the first-run tutorial as finished.
  static void CompleteOb();
};

}  // namespace GameSystem
