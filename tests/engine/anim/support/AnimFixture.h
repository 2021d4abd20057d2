#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"

namespace engine {

// A live engine with the animation system, a small skater rig ("Skater" with
// Hips/Spine/Arm_L/Forearm_L/Hand_L) and owners for the clips and controllers a test builds.
class AnimFixture : public ::testing::Test {
 protected:
  AnimFixture();

  // One frame of dt seconds (before the time scale).
  void Step(float dt) { engine.Frame(dt); }
  void Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
      Step(dt);
  }

  AnimationClip& NewClip(const std::string& name, float length);
  // A clip holding one yaw (degrees about +y) on a bone for its whole length.
  AnimationClip& HoldYaw(const std::string& name, const std::string& path, float degrees,
                         float length = 1.0f);
  // A clip turning a bone from one yaw to another over its length.
  AnimationClip& SweepYaw(const std::string& name, const std::string& path, float from, float to,
                          float length = 1.0f);
  AnimatorController& NewController(const std::string& name = "Controller");
  Animator& AddAnimator(AnimatorController& controller);

  Engine engine;
  Scene& scene;
  GameObject* skater = nullptr;
  Transform* hips = nullptr;
  Transform* spine = nullptr;
  Transform* arm = nullptr;
  Transform* forearm = nullptr;
  Transform* hand = nullptr;

 private:
  std::vector<std::unique_ptr<AnimationClip>> clips_;
  std::vector<std::unique_ptr<AnimatorController>> controllers_;
};

// The yaw of a local rotation that turns about +y only, in degrees.
float Yaw(const Transform& transform);
glm::quat YawRotation(float degrees);

}  // namespace engine
