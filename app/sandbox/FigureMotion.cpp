/*
 * Builds two animation clips in code and blends between them with a single float. OnCreate fills
 * the clips, puts them in one blend state of a controller and gives that controller to the
 * Animator; OnUpdate then only moves the blend parameter. Both clips key the same bones and have
 * the same length, so each bone has a value from either side at any blend. The component owns the
 * clips and the controller, while the Animator gets just a Ref.
 */
#include "app/sandbox/FigureMotion.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Time.h"

namespace axel::sandbox {

using namespace engine;
namespace {

constexpr const char* kHips = "Hips";
constexpr const char* kSpine = "Hips/Spine";
constexpr const char* kHead = "Hips/Spine/Chest/Head";
constexpr const char* kArmL = "Hips/Spine/Chest/Arm_L";
constexpr const char* kArmR = "Hips/Spine/Chest/Arm_R";
constexpr const char* kForearmL = "Hips/Spine/Chest/Arm_L/Forearm_L";
constexpr const char* kForearmR = "Hips/Spine/Chest/Arm_R/Forearm_R";
constexpr const char* kThighL = "Hips/Thigh_L";
constexpr const char* kThighR = "Hips/Thigh_R";
constexpr const char* kShinL = "Hips/Thigh_L/Shin_L";
constexpr const char* kShinR = "Hips/Thigh_R/Shin_R";

constexpr float kGlideLength = 2.4f;
constexpr glm::vec3 kHipsRest(0.0f, 0.98f, 0.0f);

void Key(AnimationClip& clip, const char* path, float time, const glm::vec3& euler) {
  clip.AddRotationKey(path, time, EulerToQuat(euler));
}

// Stroke, glide, stroke: the free leg pushes back and returns, the arms balance against it.
void BuildGlide(AnimationClip& clip) {
  // With a length of 2.4 the keys fall at 0, 0.6, 1.2, 1.8 and 2.4. The first and last poses are
  // equal, so the loop closes without a jump.
  const float t0 = 0.0f, t1 = kGlideLength * 0.25f, t2 = kGlideLength * 0.5f,
              t3 = kGlideLength * 0.75f, t4 = kGlideLength;
  for (float t : {t0, t2, t4}) {
    clip.AddPositionKey(kHips, t, kHipsRest);
    Key(clip, kSpine, t, {8, 0, 0});
    Key(clip, kThighL, t, {0, 0, 0});
    Key(clip, kThighR, t, {0, 0, 0});
    Key(clip, kShinL, t, {-4, 0, 0});
    Key(clip, kShinR, t, {-4, 0, 0});
  }
  for (float t : {t1, t3}) {
    clip.AddPositionKey(kHips, t, kHipsRest - glm::vec3(0, 0.05f, 0));
    Key(clip, kSpine, t, {14, 0, 0});
    Key(clip, kShinL, t, {-18, 0, 0});
    Key(clip, kShinR, t, {-18, 0, 0});
  }
  // The two strokes mirror each other: what the right thigh does at t1 the left does at t3, with
  // the sign of z flipped. Change one side and the other must follow; the arms below work the same
  // way.
  Key(clip, kThighR, t1, {38, 0, -6});
  Key(clip, kThighL, t1, {-10, 0, 0});
  Key(clip, kThighL, t3, {38, 0, 6});
  Key(clip, kThighR, t3, {-10, 0, 0});
  for (float t : {t0, t2, t4}) {
    Key(clip, kArmL, t, {0, 0, -38});
    Key(clip, kArmR, t, {0, 0, 38});
    Key(clip, kForearmL, t, {0, -20, 0});
    Key(clip, kForearmR, t, {0, 20, 0});
    Key(clip, kHead, t, {-6, 0, 0});
  }
  Key(clip, kArmL, t1, {-25, 0, -55});
  Key(clip, kArmR, t1, {25, 0, 30});
  Key(clip, kArmL, t3, {25, 0, -30});
  Key(clip, kArmR, t3, {-25, 0, 55});
  clip.SetLength(kGlideLength);
}

// The spiral: chest down, free leg high behind, arms spread like wings.
void BuildSpiral(AnimationClip& clip) {
  // The same pose at both ends holds the figure still for the whole clip.
  for (float t : {0.0f, kGlideLength}) {
    clip.AddPositionKey(kHips, t, kHipsRest - glm::vec3(0, 0.03f, 0));
    Key(clip, kSpine, t, {55, 0, 0});
    Key(clip, kHead, t, {-35, 0, 0});
    Key(clip, kThighL, t, {-6, 0, 0});
    Key(clip, kShinL, t, {-6, 0, 0});
    Key(clip, kThighR, t, {95, 0, -4});
    Key(clip, kShinR, t, {-4, 0, 0});
    Key(clip, kArmL, t, {-10, 0, -82});
    Key(clip, kArmR, t, {-10, 0, 82});
    Key(clip, kForearmL, t, {0, 0, -6});
    Key(clip, kForearmR, t, {0, 0, 6});
  }
  clip.SetLength(kGlideLength);
}

}  // namespace

// Defined here, where the clip and controller types are complete; the header only declares them,
// and unique_ptr needs the full type to delete.
FigureMotion::FigureMotion() = default;
FigureMotion::~FigureMotion() = default;

void FigureMotion::OnCreate() {
  glide_ = std::make_unique<AnimationClip>("Glide");
  spiral_ = std::make_unique<AnimationClip>("Spiral");
  BuildGlide(*glide_);
  BuildSpiral(*spiral_);
  controller_ = std::make_unique<AnimatorController>("Figure");
  controller_->AddParameter(kBlendParameter, AnimatorParameterType::Float, 0.0f);
  // The numbers are the parameter values at which each clip plays alone: 0 is pure glide, 1 pure
  // spiral.
  controller_->AddBlendState("Skate", kBlendParameter,
                             {BlendChild{Ref<AnimationClip>(glide_.get()), 0.0f},
                              BlendChild{Ref<AnimationClip>(spiral_.get()), 1.0f}});
  Animator* animator = GetComponent<Animator>();
  // An Animator already on the object is reused, so a second one is never added here.
  if (animator == nullptr) animator = gameObject()->AddComponent<Animator>();
  animator_ = Ref<Animator>(animator);
  animator_->SetController(Ref<AnimatorController>(controller_.get()));
}

void FigureMotion::OnUpdate() {
  time_ += Time::DeltaTime();
  // A period of zero or less avoids the division and stays at phase 0, which is the glide.
  const double phase = period > 0.0f ? time_ / period : 0.0;
  // Lingers at both ends, so each pose is seen before the next blend.
  const float wave = static_cast<float>(0.5 - 0.5 * std::cos(phase * 2.0 * glm::pi<double>()));
  // Below 0.15 the result is exactly 0, above 0.85 exactly 1. With a period of 6, the blend is 0
  // at the start, 0.5 after 1.5 seconds and 1 after 3.
  blend_ = glm::smoothstep(0.15f, 0.85f, wave);
  if (animator_) animator_->SetFloat(kBlendParameter, blend_);
}

}  // namespace axel::sandbox
