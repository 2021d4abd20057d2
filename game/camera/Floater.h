#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Bobs its object up and down about its starting height. Copies with different time offsets
// bob out of step.
class Floater : public engine::Component {
 public:
  float amplitude = 0.0f;  // units
  float speed = 1.0f;      // radians per second
  // The time offset is drawn in [minOffset, maxOffset] seconds.
  float minOffset = 0.0f;
  float maxOffset = 0.0f;

  static void Describe(engine::TypeBuilder<Floater>& type);

  void OnFirstFrame() override;
  void OnUpdate() override;

 private:
  float tempVal = 0.0f;
  glm::vec3 tempPos{0.0f};
  bool isActive = false;
  float timeOffset = 0.0f;
};
