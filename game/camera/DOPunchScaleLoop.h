#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Punches the scale of its target once every interval, for as long as it exists: a pulsing
// pickup, a beating sign.
class DOPunchScaleLoop : public engine::Component {
 public:
  static constexpr int kVibrato = 10;
  static constexpr float kElasticity = 1.0f;

  engine::Ref<engine::Transform> target;
  float interval = 1.0f;  // seconds of game time
  float duration = 0.2f;
  glm::vec3 power{1.0f};

  static void Describe(engine::TypeBuilder<DOPunchScaleLoop>& type);

  void OnFirstFrame() override;

 private:
  void Punch();

  engine::tween::Tween punch_;
};
