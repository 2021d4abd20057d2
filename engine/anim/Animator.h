#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimationSystem;
template <typename T>
class TypeBuilder;
class Transform;

// Plays an AnimatorController on the bones below its object. Each frame the animation system
// advances it by Time::DeltaTime() times its speed: the states play, events fire, transitions
// are taken, and the pose is written to the bones' local rotation, position and scale.
//
// Parameters are addressed by name or, cheaper, by the id StringToHash gives once. A name the
// controller does not define is reported once per animator and otherwise ignored. Bones are
// found by path when the animator first updates (or after Rebind); paths that find no bone are
// reported once and their curves ignored. Only channels some clip animates are written, so
// other code may move the rest.
class Animator : public Component {
 public:
  Animator() = default;
  ~Animator() override;

  static int StringToHash(std::string_view name);
  // Fields: "controller" (an asset path), "speed".
  static void Describe(TypeBuilder<Animator>& type);

  AnimatorController* Controller() const { return controller_.Get(); }
  // Starts over in the default state; parameter values carry over where the new controller
  // has a parameter of the same name and type.
  void SetController(Ref<AnimatorController> controller);

  float Speed() const { return speed_; }
  // Negative and non-finite speeds are refused (the speed stays as it was).
  bool SetSpeed(float speed);

  void SetTrigger(std::string_view name) { SetTrigger(NameId(name), name); }
  void SetTrigger(int id) { SetTrigger(id, {}); }
  void ResetTrigger(std::string_view name) { ResetTrigger(NameId(name), name); }
  void ResetTrigger(int id) { ResetTrigger(id, {}); }
  void SetInteger(std::string_view name, int value) { SetInteger(NameId(name), value, name); }
  void SetInteger(int id, int value) { SetInteger(id, value, {}); }
  void SetFloat(std::string_view name, float value) { SetFloat(NameId(name), value, name); }
  void SetFloat(int id, float value) { SetFloat(id, value, {}); }
  void SetBool(std::string_view name, bool value) { SetBool(NameId(name), value, name); }
  void SetBool(int id, bool value) { SetBool(id, value, {}); }
  // Unknown parameters read as zero / false.
  float GetFloat(std::string_view name) const { return GetFloat(NameId(name), name); }
  float GetFloat(int id) const { return GetFloat(id, {}); }
  int GetInteger(std::string_view name) const { return GetInteger(NameId(name), name); }
  int GetInteger(int id) const { return GetInteger(id, {}); }
  bool GetBool(std::string_view name) const { return GetBool(NameId(name), name); }
  bool GetBool(int id) const { return GetBool(id, {}); }
  bool HasParameter(int id) const;

  // Jumps to a state at once, ending any transition; the pose follows on the next update even
  // while time stands still.
  void Play(std::string_view stateName, float normalizedTime = 0.0f);
  void Play(int stateHash, float normalizedTime = 0.0f);

  // Empty without a controller.
  std::string_view GetCurrentStateName() const;
  // Grows past 1 as a state keeps playing: 2.25 is a quarter into its third pass.
  float GetCurrentNormalizedTime() const;
  bool IsInTransition() const { return inTransition_; }
  std::string_view GetNextStateName() const;
  float GetNextNormalizedTime() const;
  // 0 at the start of a transition, 1 at its end; 0 outside one.
  float GetTransitionProgress() const;

  // Finds the bones again, for objects whose hierarchy changed after the animator started.
  void Rebind();
  // Advances by deltaTime times the speed and writes the pose. The animation system calls
  // this each frame; tests and tools may call it directly.
  void Update(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;

  struct BonePose {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f};
    glm::vec3 scale{1.0f};
  };
  struct Bone {
    Ref<Transform> transform;
    BonePose rest;
    uint8_t channels = 0;
  };
  struct ClipBinding {
    Ref<AnimationClip> clip;
    uint64_t revision = 0;
    std::vector<int> trackBones;  // bone slot per track of the clip, -1 where unbound
  };
  struct Playback {
    int state = -1;
    double time = 0.0;      // normalised, grows over loops
    double previous = 0.0;  // at the start of the last advance
  };
  // Which clips of a state play and how much, and whose events fire.
  struct Mix {
    int first = -1;
    int second = -1;
    float weight = 0.0f;  // of second
    int events = -1;
  };

  static int NameId(std::string_view name);

  void SetTrigger(int id, std::string_view name);
  void ResetTrigger(int id, std::string_view name);
  void SetInteger(int id, int value, std::string_view name);
  void SetFloat(int id, float value, std::string_view name);
  void SetBool(int id, bool value, std::string_view name);
  float GetFloat(int id, std::string_view name) const;
  int GetInteger(int id, std::string_view name) const;
  bool GetBool(int id, std::string_view name) const;
  // The index of a parameter of one of the given types, or -1 after reporting why not.
  int Parameter(int id, std::string_view name, AnimatorParameterType type,
                AnimatorParameterType alsoType) const;
  void WarnOnce(int key, const std::string& message) const;

  bool EnsureController();
  void BindController(AnimatorController& controller);
  void BindBones();
  bool BonesCurrent() const;

  Mix MixOf(int state) const;
  float StateLength(const Mix& mix) const;
  // False when an event handler took the animator somewhere else (or destroyed it): the rest
  // of the step no longer applies.
  bool Advance(Playback& playback, float step);
  bool FireEvents(int clipBinding, double from, double to, bool loop);
  bool Deliver(const AnimationEvent& event, const AnimationClip& clip);
  bool Step(float step);
  bool ExitTimeReached(const AnimatorTransition& transition, const Playback& playback) const;
  bool ConditionsHold(const AnimatorTransition& transition) const;
  void Take(int transition);
  void SamplePlayback(const Playback& playback, std::vector<BonePose>& out);
  void SampleClip(int clipBinding, double normalizedTime, bool loop, std::vector<BonePose>& out);
  void ApplyPose();

  Ref<AnimatorController> controller_;
  float speed_ = 1.0f;

  // Bound from the controller.
  const AnimatorController* boundController_ = nullptr;
  uint64_t boundControllerId_ = 0;
  uint64_t boundRevision_ = 0;
  std::vector<int> parameterIds_;
  std::vector<float> values_;
  std::vector<AnimatorParameterType> parameterTypes_;
  std::vector<int> anyStateTransitions_;
  std::vector<std::vector<int>> stateTransitions_;
  std::vector<std::vector<int>> stateClips_;  // clip binding per motion of each state
  std::vector<ClipBinding> clips_;

  // Bound from the hierarchy.
  bool bonesBound_ = false;
  std::vector<Bone> bones_;
  std::vector<BonePose> pose_;
  std::vector<BonePose> nextPose_;
  std::vector<BonePose> scratch_;

  Playback current_;
  Playback next_;
  bool inTransition_ = false;
  float transitionElapsed_ = 0.0f;
  float transitionDuration_ = 0.0f;
  bool poseDirty_ = true;
  uint64_t serial_ = 0;  // bumped whenever the playing state is replaced from outside a step

  AnimationSystem* system_ = nullptr;
  mutable std::vector<int> warned_;
  std::vector<std::string> warnedPaths_;
};

}  // namespace engine
