#pragma once

#include <cstddef>
#include <vector>

namespace stagetool {

// Where the holder's layout rule puts each of `count` children along the track (their z).
std::vector<float> ObstacleSlots(float start, float gap, size_t count);

}  // namespace stagetool
