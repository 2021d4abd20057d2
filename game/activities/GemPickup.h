#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/Template.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// A gem on the ice. Its kind (purple, blue or gold) is drawn at each level start, better kinds
// growing likelier with the GemValue upgrade; the player takes it by skating through it.
class GemPickup : public engine::Component {
 public:
  enum class GemKind { Purple, Blue, Gold };

  engine::Ref<engine::Template> pickupEffectTemplate;
  engine::Ref<engine::GameObject> modelPurpleGem;
  engine::Ref<engine::GameObject> modelBlueGem;
  engine::Ref<engine::GameObject> modelGoldGem;
  int purpleGemValue = 1;
  int blueGemValue = 2;
  int goldGemValue = 5;
  int value = 1;

  int PurpleGemValue() const { return purpleGemValue; }
  int BlueGemValue() const { return blueGemValue; }

  // Draws the kind from the upgrade configuration, the GemValue level and the global random
  // generator, and takes its value and look.
  void SelectRandonGem();
  // The kind a roll in [0, 100] gives at an upgrade level: each percentage is the chance per
  // level above the first, and both thresholds count from 0, so blue is as likely as its
  // threshold exceeds gold's.
  static GemKind DrawGem(float roll, int upgradeLevel, float goldGemPct, float blueGemPct);
  // The kind's value, and its look where the pickup has one.
  void TakeGem(GemKind kind);

  // Right by the camera a gem would fill much of the screen: its look is shrunk so that it is
  // never drawn taller than this share of the screen's height (its pickup reach stays).
  static constexpr float kMaxScreenShare = 0.12f;
  // The factor that brings a look `height` tall, `distance` in front of a camera with this
  // vertical field of view, down to `share` of the screen's height; 1 when it is already no
  // taller, or not in front.
  static float ScreenCapScale(float height, float distance, float fovDegrees, float share);

  void OnFirstFrame() override;
  void OnLateUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Describe(engine::TypeBuilder<GemPickup>& type);

 private:
  void ShowLook(const engine::Ref<engine::GameObject>& look);

  bool taken_ = false;
  // The looks as authored, and how much they are shrunk now.
  struct Look {
    engine::Ref<engine::GameObject> model;
    glm::vec3 scale{1.0f};
  };
  std::vector<Look> looks_;
  float height_ = 0.0f;  // the tallest look's, as authored
  float shrunk_ = 1.0f;
};
