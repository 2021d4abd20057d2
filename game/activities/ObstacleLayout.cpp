/*
 * Spaces a holder's children along a line in two steps: a pure calculation of positions from
 * bypass flags, then a pass that writes them to the children. The flags and the positions share
 * the child order, so index i means the same child in both.
 */
#include "game/activities/ObstacleLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"

std::vector<std::optional<glm::vec3>> ObstacleLayout::LayoutPositions(
    const glm::vec3& start, const glm::vec3& offset, const std::vector<bool>& bypassed) {
  std::vector<std::optional<glm::vec3>> positions;
  positions.reserve(bypassed.size());
  glm::vec3 next = start;
  // With start z 250, step 30 and flags false, true, false, the results are z 250, none and z 280.
  for (const bool bypass : bypassed) {
    if (bypass) {
      positions.emplace_back();
      continue;
    }
    positions.emplace_back(next);
    next += offset;
  }
  return positions;
}

void ObstacleLayout::ApplyLayout() {
  engine::Transform& holder = *transform();
  holder.SetPosition(glm::vec3(0.0f));
  std::vector<bool> bypassed;
  for (size_t i = 0; i < holder.ChildCount(); ++i)
    bypassed.push_back(holder.GetChild(i)->GetComponent<ObstacleLayoutBypass>() != nullptr);
  const auto positions = LayoutPositions(obstacleStart, obstacleOffset, bypassed);
  for (size_t i = 0; i < positions.size(); ++i) {
    if (positions[i]) holder.GetChild(i)->SetLocalPosition(*positions[i]);
  }
  // The next free place: one step for each child laid out, so two of them from z 250 give z 310.
  currentPos = obstacleStart + obstacleOffset * static_cast<float>(std::count(
                                                    bypassed.begin(), bypassed.end(), false));
}

void ObstacleLayout::Describe(engine::TypeBuilder<ObstacleLayout>& type) {
  type.Field("obstacleStart", &ObstacleLayout::obstacleStart);
  type.Field("obstacleOffset", &ObstacleLayout::obstacleOffset);
  type.Field("currentPos", &ObstacleLayout::currentPos);
}
