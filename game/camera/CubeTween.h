#pragma once

#include "engine/core/Component.h"

// A keyboard test behaviour: the space key punches its object forward. No effect on touch
// devices.
class CubeTween : public engine::Component {
 public:
  static constexpr float kPunchDistance = 2.0f;
  static constexpr float kPunchDuration = 0.2f;
  static constexpr int kVibrato = 1;
  static constexpr float kElasticity = 0.1f;

  void OnUpdate() override;
};
