/*
 * Turns clock readings into the time between consecutive unpaused calls.
 */
#include "engine/platform/FrameTimer.h"

#include <algorithm>

namespace engine {

std::optional<float> FrameTimer::Next(double nowSeconds, bool paused) {
  if (paused) {
    last_.reset();
    return std::nullopt;
  }
  // A clock that steps back counts as zero; readings of 10.0 and 10.5 give 0.5.
  const double elapsed = last_ ? std::max(0.0, nowSeconds - *last_) : 0.0;
  last_ = nowSeconds;
  return static_cast<float>(elapsed);
}

}  // namespace engine
