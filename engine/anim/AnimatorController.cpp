/*
 * Builds and checks the state machine that animators play. The Add functions test everything they
 * are given before they store it, resolve names to list indices, and report a problem by throwing
 * through Refuse. Whole-list replacement runs the same Add functions on a temporary controller and
 * takes over its lists only once they have all succeeded. The Replace functions let a refusal
 * propagate, while the public Set functions pass it through Logged and answer false. Later parts
 * lean on earlier ones, so parameters must exist before the blend states that follow them, and
 * both before the transitions that name them.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/serial/TypeBuilder.h"

namespace engine {
namespace {

// Being noreturn, this lets callers carry on without an else after a failed check, for example
// using an index they have just tested. A controller named Hero gives "animator controller 'Hero':
// a state needs a name"; an unnamed one leaves out the quoted part.
[[noreturn]] void Refuse(const AnimatorController& controller, const std::string& problem) {
  const std::string& name = controller.Name();
  throw std::invalid_argument("animator controller" + (name.empty() ? "" : " '" + name + "'") +
                              ": " + problem);
}

// Pairs each condition mode with the parameter types it can be tested on; AddTransition refuses
// the rest. Ordering works on floats and ints, but equality only on ints, so an Equals condition
// on a float parameter is turned down.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  switch (mode) {
    case AnimatorConditionMode::If:
      return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::IfNot:
      // A trigger is only ever waited for; "not set" would hold nearly always.
      return type == AnimatorParameterType::Bool;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
      return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
      return type == AnimatorParameterType::Int;
  }
  // Reached only by a mode value outside the enum, which then fits no type and is refused.
  return false;
}

}  // namespace

// 32-bit FNV-1a over the bytes of the name, so it is case-sensitive. The arithmetic is unsigned
// because it relies on wrapping round. The cast back to int often gives a negative id: "a" hashes
// to 0xE40C292C, which is -468965076. A negative id is therefore valid and must not be read as
// "not found", unlike the -1 of the Find functions, which return indices.
int HashAnimatorName(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

std::string_view ToString(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

std::string_view ToString(AnimatorConditionMode mode) {
  switch (mode) {
    case AnimatorConditionMode::If:
      return "if";
    case AnimatorConditionMode::IfNot:
      return "ifNot";
    case AnimatorConditionMode::Greater:
      return "greater";
    case AnimatorConditionMode::Less:
      return "less";
    case AnimatorConditionMode::Equals:
      return "equals";
    case AnimatorConditionMode::NotEqual:
      return "notEqual";
  }
  return "?";
}

AnimatorController::AnimatorController(std::string name) : Object(std::move(name)) {}

// Returns the new parameter's index. Every check comes before the push_back, so a refusal leaves
// the list and the revision as they were.
int AnimatorController::AddParameter(std::string name, AnimatorParameterType type,
                                     float defaultValue) {
  if (name.empty()) Refuse(*this, "a parameter needs a name");
  if (FindParameter(name) >= 0) Refuse(*this, "parameter '" + name + "' is defined twice");
  const int id = HashAnimatorName(name);
  // Two different names can hash to the same number. An id has to pick out one parameter, so the
  // second name is refused here instead of being shadowed by the first.
  for (const AnimatorParameter& other : parameters_) {
    if (other.id == id) {
      Refuse(*this, "parameters '" + other.name + "' and '" + name + "' have the same id");
    }
  }
  if (!std::isfinite(defaultValue)) {
    Refuse(*this, "parameter '" + name + "' has a default that is not a number");
  }
  // Brings the default into the form its type is held in, since all types share one float. An int
  // default of 2.5 becomes 3 (halves round away from zero), and a bool or trigger default of 0.25
  // becomes 1.
  switch (type) {
    case AnimatorParameterType::Int:
      defaultValue = std::round(defaultValue);
      break;
    case AnimatorParameterType::Bool:
    case AnimatorParameterType::Trigger:
      defaultValue = defaultValue != 0.0f ? 1.0f : 0.0f;
      break;
    case AnimatorParameterType::Float:
      break;
  }
  parameters_.push_back(AnimatorParameter{std::move(name), type, defaultValue, id});
  ++revision_;
  return static_cast<int>(parameters_.size()) - 1;
}

// The checks shared by both kinds of state. It changes nothing, so callers run it before they
// build the state. Ids are compared as well as names because FindStateByHash returns the first
// match and could never reach a second state with the same hash. A speed of zero passes.
void AnimatorController::CheckNewState(const std::string& name, float speed) const {
  if (name.empty()) Refuse(*this, "a state needs a name");
  if (FindState(name) >= 0) Refuse(*this, "state '" + name + "' is defined twice");
  const int hash = HashAnimatorName(name);
  for (const AnimatorState& other : states_) {
    if (other.nameHash == hash) {
      Refuse(*this, "states '" + other.name + "' and '" + name + "' have the same id");
    }
  }
  // Playing backwards is not supported: events and exit times only run forwards.
  if (!std::isfinite(speed) || speed < 0.0f) {
    Refuse(*this,
           "state '" + name + "' has speed " + FormatNumber(speed) + "; speeds are zero or more");
  }
}

int AnimatorController::AddState(std::string name, Ref<AnimationClip> clip, float speed,
                                 bool loop) {
  CheckNewState(name, speed);
  AnimatorState state;
  // The hash has to be taken before the next line moves the name away.
  state.nameHash = HashAnimatorName(name);
  state.name = std::move(name);
  // A state without a clip is allowed: it holds the rest pose, like an empty state would.
  if (clip) state.motions.push_back(BlendChild{clip, 0.0f});
  state.speed = speed;
  state.loop = loop;
  states_.push_back(std::move(state));
  // Only the first state added finds this negative; later ones leave the default alone.
  if (defaultState_ < 0) defaultState_ = 0;
  ++revision_;
  return static_cast<int>(states_.size()) - 1;
}

// The blend parameter must already have been added, because its index is looked up here and stored
// with the state. That index stays right as parameters are only appended, and a replaced parameter
// list rebuilds the states and looks it up again.
int AnimatorController::AddBlendState(std::string name, std::string blendParameter,
                                      std::vector<BlendChild> motions, float speed, bool loop) {
  CheckNewState(name, speed);
  const int parameter = FindParameter(blendParameter);
  if (parameter < 0) {
    Refuse(*this, "blend state '" + name + "' follows parameter '" + blendParameter +
                      "', which is not defined");
  }
  if (parameters_[static_cast<size_t>(parameter)].type != AnimatorParameterType::Float) {
    Refuse(*this, "blend state '" + name + "' follows parameter '" + blendParameter +
                      "', which is not a float");
  }
  if (motions.size() < 2) Refuse(*this, "blend state '" + name + "' needs two clips or more");
  for (size_t i = 0; i < motions.size(); ++i) {
    if (!motions[i].clip) {
      Refuse(*this, "blend state '" + name + "' has no clip at " + std::to_string(i));
    }
    // Thresholds must rise strictly, so that neighbouring clips always have a gap to blend across:
    // 0, 2, 5 passes, while 0, 2, 2 is refused at the third clip. The finite test comes first
    // because comparisons with NaN are false and would let it through.
    if (!std::isfinite(motions[i].threshold) ||
        (i > 0 && motions[i].threshold <= motions[i - 1].threshold)) {
      Refuse(*this, "blend state '" + name + "' needs rising thresholds");
    }
  }
  AnimatorState state;
  state.nameHash = HashAnimatorName(name);
  state.name = std::move(name);
  state.motions = std::move(motions);
  state.blendParameter = std::move(blendParameter);
  state.blendParameterIndex = parameter;
  state.speed = speed;
  state.loop = loop;
  states_.push_back(std::move(state));
  if (defaultState_ < 0) defaultState_ = 0;
  ++revision_;
  return static_cast<int>(states_.size()) - 1;
}

void AnimatorController::SetDefaultState(std::string_view name) {
  const int state = FindState(name);
  if (state < 0) Refuse(*this, "default state '" + std::string(name) + "' is not defined");
  defaultState_ = state;
  ++revision_;
}

// Works on its own copy of the transition. The names and indices the caller left in it are
// overwritten from the two name arguments and fresh lookups, so a transition taken from another
// controller can be passed in as it is.
int AnimatorController::AddTransition(std::string_view fromState, std::string_view toState,
                                      AnimatorTransition transition) {
  const std::string label =
      "transition " + (fromState.empty() ? std::string("(any state)") : std::string(fromState)) +
      " -> " + std::string(toState);
  transition.from = std::string(fromState);
  transition.to = std::string(toState);
  // Here -1 stands for "any state". A named source that is not found also yields -1 from
  // FindState, so that case has to be refused below or it would turn into an any-state transition.
  transition.fromState = -1;
  if (!fromState.empty()) {
    transition.fromState = FindState(fromState);
    if (transition.fromState < 0) {
      Refuse(*this, label + ": state '" + std::string(fromState) + "' is not defined");
    }
  }
  transition.toState = FindState(toState);
  if (transition.toState < 0) {
    Refuse(*this, label + ": state '" + std::string(toState) + "' is not defined");
  }
  if (transition.conditions.empty() && !transition.hasExitTime) {
    Refuse(*this, label + " needs a condition or an exit time");
  }
  // Checked even when hasExitTime is off. Values above 1 are fine: 2.5 means halfway through the
  // third pass.
  if (!std::isfinite(transition.exitTime) || transition.exitTime < 0.0f) {
    Refuse(*this, label + ": exit time must be zero or more");
  }
  if (!std::isfinite(transition.duration) || transition.duration < 0.0f) {
    Refuse(*this, label + ": duration must be zero or more");
  }
  // Indices are written into the local copy, so a refusal at a later condition leaves nothing half
  // resolved in the controller.
  for (AnimatorCondition& condition : transition.conditions) {
    condition.parameterIndex = FindParameter(condition.parameter);
    if (condition.parameterIndex < 0) {
      Refuse(*this, label + ": parameter '" + condition.parameter + "' is not defined");
    }
    const AnimatorParameterType type =
        parameters_[static_cast<size_t>(condition.parameterIndex)].type;
    if (!ModeFits(condition.mode, type)) {
      Refuse(*this, label + ": condition '" + std::string(ToString(condition.mode)) +
                        "' does not apply to " + std::string(ToString(type)) + " parameter '" +
                        condition.parameter + "'");
    }
    if (!std::isfinite(condition.threshold)) {
      Refuse(*this, label + ": threshold of '" + condition.parameter + "' is not a number");
    }
  }
  transitions_.push_back(std::move(transition));
  ++revision_;
  return static_cast<int>(transitions_.size()) - 1;
}

void AnimatorController::Replace(const std::vector<AnimatorParameter>& parameters,
                                 const std::vector<AnimatorState>& states,
                                 const std::string& defaultState,
                                 const std::vector<AnimatorTransition>& transitions) {
  // The trial carries the same name so that its refusals read as if they came from this
  // controller. The arguments may be this controller's own lists, which is why nothing here is
  // touched until the trial is complete.
  AnimatorController trial(Name());
  {
    // The order matters: states look up parameters, the default looks up states, and transitions
    // look up both. Adding everything again also renews the stored indices. If the first of two
    // parameters is dropped, conditions on the second go from index 1 to 0.
    for (const AnimatorParameter& parameter : parameters)
      trial.AddParameter(parameter.name, parameter.type, parameter.defaultValue);
    for (const AnimatorState& state : states) {
      if (state.blendParameter.empty()) {
        if (state.motions.size() > 1) {
          Refuse(*this, "state '" + state.name + "' lists several clips but no blend parameter");
        }
        // Only the clip is passed on, so a threshold given with a single clip is dropped and
        // stored as 0.
        trial.AddState(state.name, state.motions.empty() ? nullptr : state.motions[0].clip,
                       state.speed, state.loop);
      } else {
        trial.AddBlendState(state.name, state.blendParameter, state.motions, state.speed,
                            state.loop);
      }
    }
    if (!defaultState.empty()) trial.SetDefaultState(defaultState);
    for (const AnimatorTransition& transition : transitions)
      trial.AddTransition(transition.from, transition.to, transition);
  }
  parameters_ = std::move(trial.parameters_);
  states_ = std::move(trial.states_);
  transitions_ = std::move(trial.transitions_);
  defaultState_ = trial.defaultState_;
  // Counts on from this controller's own revision. The trial's count started from zero, and taking
  // it over could repeat a number that an animator has already bound to.
  ++revision_;
}

// Value is deduced from the member function passed in, a list or a string. Only
// std::invalid_argument is turned into false; other exceptions, such as running out of memory,
// still reach the caller.
template <typename Value>
bool AnimatorController::Logged(void (AnimatorController::*replace)(const Value&),
                                const Value& value) {
  try {
    (this->*replace)(value);
  } catch (const std::invalid_argument& refusal) {
    Log::Error(refusal.what(), Name().empty() ? nullptr : this);
    return false;
  }
  return true;
}

// The present states and transitions are added again on top of the new parameters, so a list
// lacking a parameter that one of them still uses is refused as a whole.
void AnimatorController::ReplaceParameters(const std::vector<AnimatorParameter>& parameters) {
  Replace(parameters, states_, DefaultStateName(), transitions_);
}

void AnimatorController::ReplaceStates(const std::vector<AnimatorState>& states) {
  // A default named before the states keeps its place if the new list still has it.
  std::string defaultState = DefaultStateName();
  bool kept = false;
  for (const AnimatorState& state : states)
    kept = kept || state.name == defaultState;
  // An empty default name makes Replace skip SetDefaultState, which leaves the first state of the
  // new list as the default, or none if the list is empty. The existing transitions must still
  // find their states in the new list.
  Replace(parameters_, states, kept ? defaultState : std::string(), transitions_);
}

void AnimatorController::ReplaceTransitions(const std::vector<AnimatorTransition>& transitions) {
  Replace(parameters_, states_, DefaultStateName(), transitions);
}

// An empty name is accepted and goes back to the first state.
void AnimatorController::ReplaceDefaultStateName(const std::string& name) {
  Replace(parameters_, states_, name, transitions_);
}

bool AnimatorController::SetParameters(const std::vector<AnimatorParameter>& parameters) {
  return Logged(&AnimatorController::ReplaceParameters, parameters);
}

bool AnimatorController::SetStates(const std::vector<AnimatorState>& states) {
  return Logged(&AnimatorController::ReplaceStates, states);
}

bool AnimatorController::SetTransitions(const std::vector<AnimatorTransition>& transitions) {
  return Logged(&AnimatorController::ReplaceTransitions, transitions);
}

// Returns a copy, empty while there are no states, so the name stays valid while Replace swaps the
// state list.
std::string AnimatorController::DefaultStateName() const {
  return defaultState_ >= 0 ? states_[static_cast<size_t>(defaultState_)].name : std::string();
}

bool AnimatorController::SetDefaultStateName(const std::string& name) {
  return Logged(&AnimatorController::ReplaceDefaultStateName, name);
}

// Names are unique, so the first match is the only one. The index holds until the state list is
// replaced. An empty name gives -1, as no state can have one.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindStateByHash(int nameHash) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].nameHash == nameHash) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The id is left out because AddParameter derives it from the name again when a document is read.
void AnimatorParameter::Describe(TypeBuilder<AnimatorParameter>& type) {
  type.Field("name", &AnimatorParameter::name);
  type.Field("type", &AnimatorParameter::type);
  type.Field("default", &AnimatorParameter::defaultValue);
}

void AnimatorCondition::Describe(TypeBuilder<AnimatorCondition>& type) {
  type.Field("mode", &AnimatorCondition::mode);
  type.Field("parameter", &AnimatorCondition::parameter);
  type.Field("threshold", &AnimatorCondition::threshold);
}

void BlendChild::Describe(TypeBuilder<BlendChild>& type) {
  type.Field("clip", &BlendChild::clip);
  type.Field("threshold", &BlendChild::threshold);
}

// "clip" and "motions" are two views of the same list. The hash and the blend parameter's index
// are not fields, since adding the state works them out.
void AnimatorState::Describe(TypeBuilder<AnimatorState>& type) {
  type.Field("name", &AnimatorState::name);
  type.Field(
      "clip",
      [](const AnimatorState& state) {
        // A blend state reads as having no clip here, so its motions are not also presented as a
        // single clip.
        return state.motions.size() == 1 && state.blendParameter.empty() ? state.motions[0].clip
                                                                         : Ref<AnimationClip>();
      },
      [](AnimatorState& state, const Ref<AnimationClip>& clip) {
        // An empty clip still makes one entry here; AddState later drops it, leaving a state
        // without motions.
        state.motions = {BlendChild{clip, 0.0f}};
      });
  type.Field("blendParameter", &AnimatorState::blendParameter);
  type.Field("motions", &AnimatorState::motions);
  type.Field("speed", &AnimatorState::speed);
  type.Field("loop", &AnimatorState::loop);
}

// The state indices are left out: they are only positions in one controller's list, and
// AddTransition finds them again from the two names.
void AnimatorTransition::Describe(TypeBuilder<AnimatorTransition>& type) {
  type.Field("from", &AnimatorTransition::from);
  type.Field("to", &AnimatorTransition::to);
  type.Field("conditions", &AnimatorTransition::conditions);
  type.Field("hasExitTime", &AnimatorTransition::hasExitTime);
  type.Field("exitTime", &AnimatorTransition::exitTime);
  type.Field("duration", &AnimatorTransition::duration);
  type.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

// Each setter checks the entire controller again, not just its own list, so the fields are
// declared with whatever others depend on first. A transition to "Jump", for instance, is refused
// unless the states already include it.
void AnimatorController::Describe(TypeBuilder<AnimatorController>& type) {
  // The throwing forms: a refusal becomes the document's one error line, file and reason.
  type.Field("parameters", &AnimatorController::Parameters, &AnimatorController::ReplaceParameters);
  type.Field("states", &AnimatorController::States, &AnimatorController::ReplaceStates);
  type.Field("defaultState", &AnimatorController::DefaultStateName,
             &AnimatorController::ReplaceDefaultStateName);
  type.Field("transitions", &AnimatorController::Transitions,
             &AnimatorController::ReplaceTransitions);
}

}  // namespace engine
