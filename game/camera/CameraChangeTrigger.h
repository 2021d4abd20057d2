#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {
template <typename T>
class TypeBuilder;
}  // namespace engine

// Moves the camera to another of the player's camera anchors once a skater has entered a
// trigger volume, with a soft start: the camera follows loosely at first and its usual
// stiffness comes back over `duration`. Fires at most once.
class CameraChangeTrigger : public engine::Component {
 public:
  // Stiffnesses of the loose follow right after the change.
  static constexpr float kLoosePositionStiffness = 0.2f;
  static constexpr float kLooseRotationStiffness = 1.0f;
  static constexpr float kFieldOfView = 60.0f;

  bool partnerCanTrigger = false;
  float delay = 0.75f;  // seconds of game time between the contact and the change

  static void Describe(engine::TypeBuilder<CameraChangeTrigger>& type);

  void OnFirstFrame() override;

  engine::Collider* TargetCollider() const { return targetCollider.Get(); }
  void SetTargetCollider(engine::Collider* value) { targetCollider.Reset(value); }
  // An index into the player's camera positions; negative: the trigger does nothing.
  int PostCameraTarget() const { return postCameraTarget; }
  void SetPostCameraTarget(int value) { postCameraTarget = value; }
  float Duration() const { return duration; }
  void SetDuration(float value) { duration = value; }

 private:
  bool Counts(const engine::Collider& other) const;
  void ChangeCamera();

  engine::Ref<engine::Collider> targetCollider;
  int postCameraTarget = -1;
  float duration = 1.5f;
};
