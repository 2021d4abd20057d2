#pragma once

#include <optional>

namespace engine {

// Real frame times for a loop driven by the wall clock. While the game is paused (minimised,
// in the background) there is no frame at all, and the first frame after the pause lasts zero:
// the time away never reaches the game, and the time scale the game's screens own stays theirs.
class FrameTimer {
 public:
  std::optional<float> Next(double nowSeconds, bool paused);

 private:
  std::optional<double> last_;
};

}  // namespace engine
