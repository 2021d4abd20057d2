#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"

namespace engine {
class Camera;
class GameObject;
template <typename T>
class TypeBuilder;
}  // namespace engine

// The game camera's rig. After every other per-frame update it either follows its target from
// an offset in the target's frame, with exponential smoothing, or stays put and turns towards
// the target (look-at mode), optionally narrowing its field of view with the distance. Other
// components reach the camera only through Instance().
class CameraManager : public engine::Component {
 public:
  // Within this distance the camera counts as on its target.
  static constexpr float kOnTargetDistance = 0.03f;
  // Within this many degrees the camera counts as looking the target's way.
  static constexpr float kLookingAngle = 0.1f;
  // A transition counts as done this close to its end.
  static constexpr float kLerpDoneTolerance = 0.1f;
  static constexpr const char* kPivotName = "CameraPivot";

  // The most recently created camera manager; none once that one is destroyed.
  static CameraManager* Instance() { return instance_.Get(); }

  float lookAtLerpStiffness = 0.5f;  // 1/s
  bool dynamicFov = false;
  float fovDistanceMult = 0.0f;  // degrees of field of view taken off per unit of distance
  float minFov = 30.0f;
  float maxFov = 80.0f;
  float fovChangeSpeed = 0.01f;  // degrees per frame, whatever the frame time
  bool usePosLerp = true;
  float posLerpStiffness = 2.0f;  // 1/s
  glm::vec3 offset{0.0f};         // in the target's local frame
  bool useRotLerp = true;
  bool lockRotation = false;
  float rotationLerpStiffness = 2.0f;  // 1/s

  static void Describe(engine::TypeBuilder<CameraManager>& type);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnLateUpdate() override;
  void OnDestroy() override;

  void SetTarget(engine::Transform* t);
  void SetTarget(engine::Transform* t, float posLerpStiff, float rotLerpStiff);
  // Moves to the new target over `period` seconds from the camera's pose now, then stays
  // rigidly on it until UseTransitionLerp is cleared.
  void SetTarget(engine::Transform* t, float period);
  // Shakes the camera's local position; a new shake replaces the running one and rests where
  // the old one left the camera.
  void Shake(float duration, float amount);
  // Puts the camera under a new "CameraPivot" object at its position, for rigs that turn about
  // a point. The game itself never builds one.
  void SetUpCamRig();

  engine::Transform* Target() const { return target.Get(); }
  bool LookAtMode() const { return lookAtMode; }
  void SetLookAtMode(bool value);
  float LookAtLerpStiffness() const { return lookAtLerpStiffness; }
  void SetLookAtLerpStiffness(float value) { lookAtLerpStiffness = value; }
  bool DynamicFov() const { return dynamicFov; }
  void SetDynamicFov(bool value) { dynamicFov = value; }
  float FOVDistanceMultiplier() const { return fovDistanceMult; }
  void SetFOVDistanceMultiplier(float value) { fovDistanceMult = value; }
  bool UsePosLerp() const { return usePosLerp; }
  void SetUsePosLerp(bool value) { usePosLerp = value; }
  float PositionLerpStiffness() const { return posLerpStiffness; }
  void SetPositionLerpStiffness(float value) { posLerpStiffness = value; }
  const glm::vec3& Offset() const { return offset; }
  void SetOffset(const glm::vec3& value) { offset = value; }
  bool UseRotLerp() const { return useRotLerp; }
  void SetUseRotLerp(bool value) { useRotLerp = value; }
  bool LockRotation() const { return lockRotation; }
  void SetLockRotation(bool value) { lockRotation = value; }
  float RotationLerpStiffness() const { return rotationLerpStiffness; }
  void SetRotationLerpStiffness(float value) { rotationLerpStiffness = value; }
  bool RigIsSetUp() const { return rigIsSetUp; }
  bool IsOnTarget() const { return isOnTarget; }
  float DistanceFromTarget() const { return distanceFromTarget; }
  bool UseTransitionLerp() const { return useTransitionLerp; }
  void SetUseTransitionLerp(bool value);
  engine::Transform* LerpStart() const { return lerpStart.Get(); }
  void SetLerpStart(engine::Transform* value);
  float LerpElapsed() const { return lerpElapsed; }
  float SmoothLerpPeriod() const { return lerpPeriod; }
  void SetSmoothLerpPeriod(float value) { lerpPeriod = value; }
  bool IsLerpDone() const;
  bool IsLookingAtTarget() const { return isLookingAtTarget; }
  engine::Camera* Cam() const { return cam.Get(); }

 private:
  void LookAtTarget(const engine::Transform& goal);
  void FollowTarget(const engine::Transform& goal);
  // The smoothing factor of this frame for a stiffness, or the transition's progress.
  float LerpFactor(float stiffness) const;
  engine::Routine ShakeCamera(float duration, float amount);

  inline static engine::Ref<CameraManager> instance_;

  engine::Ref<engine::Transform> target;
  bool lookAtMode = false;
  bool rigIsSetUp = false;
  engine::Ref<engine::GameObject> pivot;
  engine::RoutineHandle shakeRoutine;
  bool isOnTarget = false;
  float distanceFromTarget = 0.0f;
  bool useTransitionLerp = false;
  glm::vec3 lerpStartPos{0.0f};
  glm::quat lerpStartRot{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Ref<engine::Transform> lerpStart;
  float lerpElapsed = 0.0f;
  float lerpPeriod = 0.0f;
  bool isLookingAtTarget = false;
  float angleDiffLook = 0.0f;
  engine::Ref<engine::Camera> cam;
  float originalFov = 60.0f;
};
