#include "tools/stagebuilder/ObstacleSlots.h"

namespace stagetool {

std::vector<float> ObstacleSlots(float start, float gap, size_t count) {
  std::vector<float> z;
  float current = start;
  for (size_t i = 0; i < count; ++i) {
    z.push_back(current);
    current += gap;
  }
  return z;
}

}  // namespace stagetool
