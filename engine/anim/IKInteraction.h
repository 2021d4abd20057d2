#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimationSystem;
class Transform;
class TwoBoneIK;

// Puts effectors (hands, feet) on targets for a while: "the partner's hands on the player's
// hips". Each effector is a TwoBoneIK chain on this object or below it, found by its effector
// name. An interaction blends the chain's weight in from 0 to 1, holds it, and blends it back
// out when stopped (or after its hold time); it can be paused, which holds the weight and the
// clock where they are. Times are in game time, so a time scale of 0 freezes them too.
class IKInteraction : public Component {
 public:
  // Hold until stopped.
  static constexpr float kUntilStopped = -1.0f;

  // Starts (or retargets) the effector's interaction, blending in from its present weight.
  // False, with a warning, when no chain has that effector name or the target is empty.
  bool StartInteraction(std::string_view effector, Ref<Transform> target, float blendInTime,
                        float blendOutTime, float holdTime = kUntilStopped);
  // Blends the effector out over its blend-out time.
  void StopInteraction(std::string_view effector);
  void PauseInteraction(std::string_view effector);
  void ResumeInteraction(std::string_view effector);
  void StopAll();
  void PauseAll();
  void ResumeAll();

  // Blending in, holding or blending out (paused or not).
  bool IsInInteraction(std::string_view effector) const;
  bool IsPaused(std::string_view effector) const;
  // The chain weight this interaction gives, 0 when none runs.
  float Weight(std::string_view effector) const;

  // Moves the weights on by deltaTime; the animation system calls it before solving the chains.
  void Advance(float deltaTime);

  void OnEnable() override;
  // Ends every interaction at once: nothing would move the weights while disabled.
  void OnDisable() override;

 private:
  enum class Phase { Idle, BlendingIn, Holding, BlendingOut };
  struct Interaction {
    std::string effector;
    Ref<TwoBoneIK> chain;
    Ref<Transform> target;
    float blendInTime = 0.0f;
    float blendOutTime = 0.0f;
    float holdTime = kUntilStopped;
    float held = 0.0f;
    float weight = 0.0f;
    Phase phase = Phase::Idle;
    bool paused = false;
  };

  Interaction* Find(std::string_view effector);
  const Interaction* Find(std::string_view effector) const;
  void End(Interaction& interaction);

  std::vector<Interaction> interactions_;
  AnimationSystem* system_ = nullptr;
};

}  // namespace engine
