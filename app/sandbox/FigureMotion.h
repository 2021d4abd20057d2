#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class AnimationClip;
class AnimatorController;
}  // namespace engine

namespace axel::sandbox {

// Puts a primitive figure through its paces with the animation system: a looping glide and a
// held spiral, blended by a float that swings between the two every `period` seconds. The
// figure's bones are found by name below this object: Hips, Spine, Chest, Head, Arm_L/R,
// Forearm_L/R, Thigh_L/R, Shin_L/R.
class FigureMotion final : public engine::Component {
 public:
  static constexpr const char* kBlendParameter = "Spiral";

  float period = 6.0f;

  FigureMotion();
  ~FigureMotion() override;

  void OnCreate() override;
  void OnUpdate() override;

  float Blend() const { return blend_; }

 private:
  std::unique_ptr<engine::AnimationClip> glide_;
  std::unique_ptr<engine::AnimationClip> spiral_;
  std::unique_ptr<engine::AnimatorController> controller_;
  engine::Ref<engine::Animator> animator_;
  float blend_ = 0.0f;
  double time_ = 0.0;
};

}  // namespace axel::sandbox
