/*
 * Builds the skater rig and the clips, controllers and animators that the animation tests share,
 * and converts between yaw angles and quaternions.
 */
#include "engine/anim/support/AnimFixture.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

glm::quat YawRotation(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

// Undoes YawRotation: at 90 degrees y and w are equal, atan2 gives 45, and doubling restores 90.
// The sign of the quaternion matters, since its negated twin, the same rotation, reads 360 degrees
// away.
float Yaw(const Transform& transform) {
  const glm::quat q = transform.localRotation();
  return glm::degrees(2.0f * std::atan2(q.y, q.w));
}

// The scene reference is taken from engine, so engine must stay declared before it. At rest the
// arm points straight along +x, with the shoulder at (0.2, 1.6, 0) and the hand at x 0.75.
AnimFixture::AnimFixture() : scene(*engine.ActiveScene()) {
  engine.AddSystem(std::make_unique<AnimationSystem>(), SystemOrder::kAnimation);
  skater = scene.CreateGameObject("Skater");
  hips = scene.CreateGameObject("Hips", skater)->transform();
  spine = scene.CreateGameObject("Spine", hips->gameObject())->transform();
  arm = scene.CreateGameObject("Arm_L", spine->gameObject())->transform();
  forearm = scene.CreateGameObject("Forearm_L", arm->gameObject())->transform();
  hand = scene.CreateGameObject("Hand_L", forearm->gameObject())->transform();
  hips->SetLocalPosition({0.0f, 1.0f, 0.0f});
  spine->SetLocalPosition({0.0f, 0.3f, 0.0f});
  arm->SetLocalPosition({0.2f, 0.3f, 0.0f});
  forearm->SetLocalPosition({0.3f, 0.0f, 0.0f});
  hand->SetLocalPosition({0.25f, 0.0f, 0.0f});
}

AnimationClip& AnimFixture::NewClip(const std::string& name, float length) {
  // Held by pointer, so references already handed out survive the vector's growth.
  clips_.push_back(std::make_unique<AnimationClip>(name));
  clips_.back()->SetLength(length);
  return *clips_.back();
}

AnimationClip& AnimFixture::HoldYaw(const std::string& name, const std::string& path, float degrees,
                                    float length) {
  // Equal end keys leave nothing to interpolate.
  return SweepYaw(name, path, degrees, degrees, length);
}

AnimationClip& AnimFixture::SweepYaw(const std::string& name, const std::string& path, float from,
                                     float to, float length) {
  AnimationClip& clip = NewClip(name, length);
  clip.AddRotationKey(path, 0.0f, YawRotation(from));
  clip.AddRotationKey(path, length, YawRotation(to));
  return clip;
}

AnimatorController& AnimFixture::NewController(const std::string& name) {
  controllers_.push_back(std::make_unique<AnimatorController>(name));
  return *controllers_.back();
}

Animator& AnimFixture::AddAnimator(AnimatorController& controller) {
  // The component sits on the skater, so clip paths start at "Hips".
  Animator* animator = skater->AddComponent<Animator>();
  animator->SetController(&controller);
  return *animator;
}

}  // namespace engine
