#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// An authoring aid on a stage's obstacle holder: the content tool spaces the holder's children
// evenly along a line with it before a stage template is written. Nothing calls it while the
// game runs; the templates hold the laid-out positions.
class ObstacleLayout : public engine::Component {
 public:
  glm::vec3 obstacleStart{0.0f, 0.0f, 250.0f};
  glm::vec3 obstacleOffset{0.0f, 0.0f, 30.0f};
  glm::vec3 currentPos{0.0f};

  // The local position of each child in order: the start, then one offset further for each
  // child laid out. A bypassed child (true) keeps its place, so it gets none and takes no step.
  static std::vector<std::optional<glm::vec3>> LayoutPositions(const glm::vec3& start,
                                                               const glm::vec3& offset,
                                                               const std::vector<bool>& bypassed);

  // Puts the holder at the world origin and its children, but those carrying
  // ObstacleLayoutBypass, at their laid-out local positions.
  void ApplyLayout();

  static void Describe(engine::TypeBuilder<ObstacleLayout>& type);
};

// Marks a child of an obstacle holder that the layout leaves where it is.
class ObstacleLayoutBypass : public engine::Component {};
