#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class Transform;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class Button;
}

// A pulsing hand over a menu button the first time the button is offered; the button itself
// stays hidden until enough levels are completed. Each step is taught once, and one at a time:
// of the hands waiting to be shown, only the one whose button was offered first points, and the
// next comes when its button is pressed.
class OBHandUI : public engine::Component {
 public:
  static constexpr float kPulse = -0.35f;
  static constexpr float kPulseSeconds = 1.0f;
  // The first time a button is offered it grows into place; the step's name with this suffix
  // remembers that it did.
  static constexpr std::string_view kRevealSuffix = "Revealed";
  static constexpr float kRevealFrom = 0.2f;
  static constexpr float kRevealSeconds = 0.45f;

  engine::Ref<engine::ui::Button> buttonTarget;
  int activeAtLevel = -1;
  bool showHand = false;
  std::string prefKey;

  engine::Transform* Hand() const { return hand.Get(); }
  // Whether this hand is the one pointing now.
  bool Pointing() const;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<OBHandUI>& type);

 private:
  engine::Ref<engine::Transform> hand;
  void Reveal();
  // Shows the first waiting hand of the scene and keeps the others down.
  static void PointFirstInLine();
  void Point(bool pointing);

  engine::tween::Tween pulse;
  glm::vec3 handScale{1.0f};
  uint64_t clickListener = 0;
};
