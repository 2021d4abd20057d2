/*
 * Moves the camera once per frame in the late update, after recording its distance from the
 * target. It then either turns towards the target or follows it, and last measures how far the two
 * rotations differ. Following has two forms that share one blend: smoothing, which starts each
 * frame from the current pose, and a timed transition, which starts from a stored pose. The
 * setters prepare the state that the next late update reads, and shaking runs beside it as a
 * routine.
 */
#include "game/camera/CameraManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/serial/TypeBuilder.h"
#include "game/core/Comfort.h"

namespace {

// The angle between two Euler triples read as plain vectors: a cheap "facing the same way"
// measure that only has to reach zero when the two rotations agree.
float AngleBetweenTriples(const glm::vec3& a, const glm::vec3& b) {
  const float lengths = glm::length(a) * glm::length(b);
  if (lengths < 1e-12f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would return NaN.
  const float cosine = std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f);
  return glm::degrees(std::acos(cosine));
}

// Normalised linear interpolation along the shorter arc.
glm::quat Nlerp(const glm::quat& from, const glm::quat& to, float t) {
  // A quaternion and its negative are the same rotation; flipping the end picks the nearer one and
  // keeps the blend away from zero length.
  const glm::quat end = glm::dot(from, to) < 0.0f ? -to : to;
  return glm::normalize(from * (1.0f - t) + end * t);
}

}  // namespace

// lookAtMode is bound through its setter, so setting it also resets the looking state.
void CameraManager::Describe(engine::TypeBuilder<CameraManager>& type) {
  type.Field("target", &CameraManager::target);
  type.Field("lookAtMode", &CameraManager::LookAtMode, &CameraManager::SetLookAtMode);
  type.Field("lookAtLerpStiffness", &CameraManager::lookAtLerpStiffness);
  type.Field("dynamicFov", &CameraManager::dynamicFov);
  type.Field("fovDistanceMult", &CameraManager::fovDistanceMult);
  type.Field("minFov", &CameraManager::minFov);
  type.Field("maxFov", &CameraManager::maxFov);
  type.Field("fovChangeSpeed", &CameraManager::fovChangeSpeed);
  type.Field("usePosLerp", &CameraManager::usePosLerp);
  type.Field("posLerpStiffness", &CameraManager::posLerpStiffness);
  type.Field("offset", &CameraManager::offset);
  type.Field("useRotLerp", &CameraManager::useRotLerp);
  type.Field("lockRotation", &CameraManager::lockRotation);
  type.Field("rotationLerpStiffness", &CameraManager::rotationLerpStiffness);
}

void CameraManager::OnCreate() {
  instance_.Reset(this);
  cam.Reset(GetComponent<engine::Camera>());
}

void CameraManager::OnFirstFrame() {
  isOnTarget = false;
  // The base from which the dynamic field of view is reckoned; without a camera the default of 60
  // stays.
  if (engine::Camera* camera = cam.Get()) originalFov = camera->FieldOfView();
}

void CameraManager::OnDestroy() {
  // A camera of a scene going away must not take the one that replaced it along.
  if (instance_.Get() == this) instance_.Reset();
}

void CameraManager::SetLookAtMode(bool value) {
  lookAtMode = value;
  if (value) {
    angleDiffLook = 0.0f;
    isLookingAtTarget = false;
  }
}

void CameraManager::SetUseTransitionLerp(bool value) {
  useTransitionLerp = value;
  // Each switch on restarts the transition from its beginning, even if one is already running.
  if (value) lerpElapsed = 0.0f;
}

// The pose is copied, so the start stays put while the transform itself moves on. Null clears the
// reference but keeps the last pose.
void CameraManager::SetLerpStart(engine::Transform* value) {
  lerpStart.Reset(value);
  if (value == nullptr) return;
  lerpStartPos = value->position();
  lerpStartRot = value->rotation();
}

bool CameraManager::IsLerpDone() const {
  // A period of 1.5 s counts as done from 1.4 s on; one of 0.1 s or less counts as done at once.
  return std::abs(lerpElapsed - lerpPeriod) <= kLerpDoneTolerance;
}

void CameraManager::SetTarget(engine::Transform* t) {
  target.Reset(t);
  isOnTarget = false;
}

// Leaves a timed transition switched on; while it is, the stiffnesses given here have no effect.
void CameraManager::SetTarget(engine::Transform* t, float posLerpStiff, float rotLerpStiff) {
  SetTarget(t);
  posLerpStiffness = posLerpStiff;
  rotationLerpStiffness = rotLerpStiff;
}

void CameraManager::SetTarget(engine::Transform* t, float period) {
  SetTarget(t);
  SetUseTransitionLerp(true);
  // The camera's own transform is the start, so its pose must be taken now, before the next late
  // update moves it.
  SetLerpStart(transform());
  lerpPeriod = period;
}

void CameraManager::Shake(float duration, float amount) {
  if (Comfort::reducedMotion) return;
  // Two shakes at once would both write the local position, each around its own rest.
  StopRoutine(shakeRoutine);
  shakeRoutine = StartRoutine(ShakeCamera(duration, amount));
}

engine::Routine CameraManager::ShakeCamera(float duration, float amount) {
  engine::Transform& self = *transform();
  const glm::vec3 rest = self.localPosition();
  const double end = engine::Time::GameTime() + duration;
  while (engine::Time::GameTime() < end) {
    // Each offset is taken from the rest position and not from the last one, so the shake cannot
    // drift and stays within `amount`.
    self.SetLocalPosition(rest + engine::Random::Effects().InsideUnitSphere() * amount);
    co_await engine::NextFrame();
  }
  self.SetLocalPosition(rest);
}

void CameraManager::SetUpCamRig() {
  engine::Scene* scene = gameObject()->scene();
  if (scene == nullptr) return;
  engine::GameObject* made = scene->CreateGameObject(kPivotName);
  // The pivot takes the camera's place before the camera is parented to it, so zeroing the local
  // position causes no jump.
  made->transform()->SetPosition(transform()->position());
  transform()->SetParent(made->transform());
  transform()->SetLocalPosition(glm::vec3(0.0f));
  pivot.Reset(made);
  rigIsSetUp = true;
}

void CameraManager::OnLateUpdate() {
  const engine::Transform* goal = target.Get();
  if (goal == nullptr) return;
  engine::Transform& self = *transform();
  // Measured before this frame's move, and to the target itself, not to the offset point the
  // camera follows.
  distanceFromTarget = glm::distance(self.position(), goal->position());
  isOnTarget = distanceFromTarget < kOnTargetDistance;

  if (lookAtMode) {
    LookAtTarget(*goal);
  } else {
    FollowTarget(*goal);
  }

  angleDiffLook = AngleBetweenTriples(self.eulerAngles(), goal->eulerAngles());
  isLookingAtTarget = angleDiffLook < kLookingAngle;
}

void CameraManager::LookAtTarget(const engine::Transform& goal) {
  engine::Transform& self = *transform();
  const glm::vec3 towards = goal.position() - self.position();
  // At the target's own position there is no direction to look in, so the rotation is kept.
  if (glm::length(towards) > 1e-6f) {
    const float k = std::clamp(lookAtLerpStiffness * engine::Time::DeltaTime(), 0.0f, 1.0f);
    self.SetRotation(glm::slerp(self.rotation(), engine::LookRotation(towards), k));
  }
  engine::Camera* camera = cam.Get();
  if (!dynamicFov || camera == nullptr) return;
  // With a base of 60, a multiplier of 2 and a distance of 10, the goal is 40. The view moves
  // towards it by one fixed step per frame and then hovers within a step of it.
  const float desired = originalFov - distanceFromTarget * fovDistanceMult;
  const float stepped =
      camera->FieldOfView() + (camera->FieldOfView() < desired ? fovChangeSpeed : -fovChangeSpeed);
  camera->SetFieldOfView(std::clamp(stepped, minFov, maxFov));
}

// Smoothing returns a share of the remaining way: stiffness 2 at 0.02 s per frame gives 0.04. A
// transition returns its share of the whole way, so the caller must blend from the fixed start
// pose.
float CameraManager::LerpFactor(float stiffness) const {
  if (useTransitionLerp) {
    // A transition of no length is already over.
    return lerpPeriod > 0.0f ? std::clamp(lerpElapsed / lerpPeriod, 0.0f, 1.0f) : 1.0f;
  }
  return std::clamp(stiffness * engine::Time::DeltaTime(), 0.0f, 1.0f);
}

void CameraManager::FollowTarget(const engine::Transform& goal) {
  engine::Transform& self = *transform();
  const glm::vec3 goalPosition = goal.position() + goal.rotation() * offset;
  if (usePosLerp) {
    const glm::vec3 from = useTransitionLerp ? lerpStartPos : self.position();
    self.SetPosition(glm::mix(from, goalPosition, LerpFactor(posLerpStiffness)));
  } else {
    self.SetPosition(goalPosition);
  }

  if (!lockRotation) {
    if (useRotLerp) {
      const glm::quat from = useTransitionLerp ? lerpStartRot : self.rotation();
      self.SetRotation(Nlerp(from, goal.rotation(), LerpFactor(rotationLerpStiffness)));
    } else {
      self.SetLocalRotation(goal.rotation());
    }
  }

  // Advanced after the move, so the first frame of a transition is still at the start pose.
  // Holding it at the period keeps the progress at 1, which pins the camera to its target.
  if (useTransitionLerp)
    lerpElapsed = std::min(lerpElapsed + engine::Time::DeltaTime(), lerpPeriod);
}
