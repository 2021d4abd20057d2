#include "tools/stagebuilder/ObstacleSlots.h"

#include "game/activities/ObstacleLayout.h"

namespace stagetool {

std::vector<float> ObstacleSlots(float start, float gap, size_t count) {
  // Every entry of the sequence, rests included, is a child the layout rule places.
  const std::vector<std::optional<glm::vec3>> laid = ObstacleLayout::LayoutPositions(
      glm::vec3(0.0f, 0.0f, start), glm::vec3(0.0f, 0.0f, gap), std::vector<bool>(count, false));
  std::vector<float> z;
  z.reserve(laid.size());
  for (const std::optional<glm::vec3>& position : laid)
    z.push_back(position->z);
  return z;
}

}  // namespace stagetool
