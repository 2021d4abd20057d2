#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

template <typename T>
class TypeBuilder;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name{};
  AnimatorParameterType type = AnimatorParameterType::Float;
  // The starting value; ints and bools are held here too (a bool as 0 or 1).
  float defaultValue = 0.0f;
  int id = 0;  // Animator::StringToHash(name)

  static void Describe(TypeBuilder<AnimatorParameter>& type);
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter{};
  float threshold = 0.0f;   // Greater/Less/Equals/NotEqual compare against this
  int parameterIndex = -1;  // filled in when the transition is added

  static void Describe(TypeBuilder<AnimatorCondition>& type);
};

// One clip of a state's motion. A single-clip state has one; a 1D blend has two or more, each
// at its threshold of the blend parameter.
struct BlendChild {
  Ref<AnimationClip> clip{};
  float threshold = 0.0f;

  static void Describe(TypeBuilder<BlendChild>& type);
};

struct AnimatorState {
  std::string name{};
  std::vector<BlendChild> motions{};
  // Names the float parameter a 1D blend follows; empty for a single clip.
  std::string blendParameter{};
  float speed = 1.0f;
  bool loop = true;
  int nameHash = 0;
  int blendParameterIndex = -1;

  // In documents a single-clip state names its "clip"; a blend lists "motions".
  static void Describe(TypeBuilder<AnimatorState>& type);
};

// From a state, or from any state, to another state once every condition holds and, with an
// exit time, once the source state has played that far.
struct AnimatorTransition {
  std::vector<AnimatorCondition> conditions{};
  bool hasExitTime = false;
  // In normalised time of the source state. Below 1 on a looping state it is met once in
  // every loop; otherwise from the moment the state has played that far.
  float exitTime = 1.0f;
  // Seconds over which the two states' poses are blended.
  float duration = 0.0f;
  // For any-state transitions: may restart the state that is already playing.
  bool canTransitionToSelf = false;
  // The states by name ("" for any state), as documents give them.
  std::string from{};
  std::string to{};
  // Filled in by AddTransition; fromState is -1 for any state.
  int fromState = -1;
  int toState = -1;

  static void Describe(TypeBuilder<AnimatorTransition>& type);
};

// The state machine an Animator runs: parameters, states and transitions. It is an asset shared
// by every animator that plays it; each animator keeps its own parameter values and state.
// Building is checked as it goes: a name that does not resolve, a duplicate, or a value out of
// range throws std::invalid_argument naming the problem, and leaves the controller unchanged.
class AnimatorController : public Object {
 public:
  explicit AnimatorController(std::string name = "");

  int AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0.0f);
  // A state that plays one clip.
  int AddState(std::string name, Ref<AnimationClip> clip, float speed = 1.0f, bool loop = true);
  // A state that blends clips by a float parameter, linearly between neighbouring thresholds
  // (which must rise); below the first or above the last, the end clip plays alone.
  int AddBlendState(std::string name, std::string blendParameter, std::vector<BlendChild> motions,
                    float speed = 1.0f, bool loop = true);
  // The first state added is the default unless set.
  void SetDefaultState(std::string_view name);

  // fromState "" means any state. Conditions name parameters; all must hold. A transition
  // needs a condition or an exit time, or it would leave its state at once, every time.
  int AddTransition(std::string_view fromState, std::string_view toState,
                    AnimatorTransition transition);

  const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
  const std::vector<AnimatorState>& States() const { return states_; }
  const std::vector<AnimatorTransition>& Transitions() const { return transitions_; }
  int DefaultState() const { return defaultState_; }
  int FindState(std::string_view name) const;
  int FindStateByHash(int nameHash) const;
  int FindParameter(std::string_view name) const;

  // Replace a whole list, as a document does; the result is checked as the Add functions
  // check it. A refusal is logged with its reason and returns false, and the controller keeps
  // what it had. Documents give parameters, then states, then transitions.
  bool SetParameters(const std::vector<AnimatorParameter>& parameters);
  bool SetStates(const std::vector<AnimatorState>& states);
  bool SetTransitions(const std::vector<AnimatorTransition>& transitions);
  std::string DefaultStateName() const;
  bool SetDefaultStateName(const std::string& name);

  // Document fields: "parameters", "states", "defaultState", "transitions".
  static void Describe(TypeBuilder<AnimatorController>& type);

  // Bumped by every change, so animators bound to the controller know to bind again.
  uint64_t Revision() const { return revision_; }

 private:
  void CheckNewState(const std::string& name, float speed) const;
  // Builds a controller from the lists and takes its contents; std::invalid_argument with the
  // reason, and nothing changed, when they do not make one.
  void Replace(const std::vector<AnimatorParameter>& parameters,
               const std::vector<AnimatorState>& states, const std::string& defaultState,
               const std::vector<AnimatorTransition>& transitions);
  void ReplaceParameters(const std::vector<AnimatorParameter>& parameters);
  void ReplaceStates(const std::vector<AnimatorState>& states);
  void ReplaceTransitions(const std::vector<AnimatorTransition>& transitions);
  void ReplaceDefaultStateName(const std::string& name);
  // Runs a Replace for a caller in code: a refusal is logged and answered with false.
  template <typename Value>
  bool Logged(void (AnimatorController::*replace)(const Value&), const Value& value);

  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  int defaultState_ = -1;
  uint64_t revision_ = 0;
};

// The numeric id of a parameter or state name (FNV-1a); Animator::StringToHash is the public
// spelling.
int HashAnimatorName(std::string_view name);

std::string_view ToString(AnimatorParameterType type);
std::string_view ToString(AnimatorConditionMode mode);

}  // namespace engine
