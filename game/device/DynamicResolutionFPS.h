#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Keeps the game near a frame rate by driving the render scale of the 3D scene with a PID
// controller on the measured frame rate; when its integral stays pinned the set point itself
// halves (the device cannot reach it) or doubles back up to the display's refresh rate.
class DynamicResolutionFPS : public engine::Component {
 public:
  // The tolerance within which the stored integral counts as pinned at a bound.
  static constexpr float kPinnedTolerance = 0.0001f;

  int targetFps = 0;
  bool setPlayerTargetFps = false;
  float minResolutionScale = 0.65f;
  int interationPeriod = 10;
  bool showStats = false;
  float fontSizeScale = 0.25f;
  float kp = 0.1f;
  float ki = 0.0f;
  float kd = 0.0f;
  float bias = 0.0f;
  glm::vec2 integratorBounds{0.0f, 0.0f};

  // Controller state.
  int _fps = 0;
  int _oldEerror = 0;
  float _oldIntegral = 0.0f;
  float _output = 0.0f;
  std::string textUI;
  int count = 0;
  int fixedCount = 0;
  int setPoint = 0;

  static void Describe(engine::TypeBuilder<DynamicResolutionFPS>& type);

  void OnFirstFrame() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;

  // One controller update with the physics step `dt`, as every interationPeriod-th step runs it.
  void UpdateController(float dt);
  // The panel's text from the controller's state now.
  std::string StatsText() const;
  // round((target - refresh / 2) / 2) taken from the target, halves to even: what a
  // v-synced display can hold when it misses some blanks.
  static int VSyncSetPoint(int target, int refreshRate);
  // Halves to the even neighbour, as every rounding here does.
  static int RoundToInt(double value);
};
