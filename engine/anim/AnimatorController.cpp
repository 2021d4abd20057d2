#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

[[noreturn]] void Refuse(const AnimatorController& controller, const std::string& problem) {
  throw std::invalid_argument("animator controller '" + controller.Name() + "': " + problem);
}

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
  return false;
}

}  // namespace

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

int AnimatorController::AddParameter(std::string name, AnimatorParameterType type,
                                     float defaultValue) {
  if (name.empty()) Refuse(*this, "a parameter needs a name");
  if (FindParameter(name) >= 0) Refuse(*this, "parameter '" + name + "' is defined twice");
  const int id = HashAnimatorName(name);
  for (const AnimatorParameter& other : parameters_) {
    if (other.id == id) {
      Refuse(*this, "parameters '" + other.name + "' and '" + name + "' have the same id");
    }
  }
  if (!std::isfinite(defaultValue)) {
    Refuse(*this, "parameter '" + name + "' has a default that is not a number");
  }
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
           "state '" + name + "' has speed " + std::to_string(speed) + "; speeds are zero or more");
  }
}

int AnimatorController::AddState(std::string name, Ref<AnimationClip> clip, float speed,
                                 bool loop) {
  CheckNewState(name, speed);
  AnimatorState state;
  state.nameHash = HashAnimatorName(name);
  state.name = std::move(name);
  // A state without a clip is allowed: it holds the rest pose, like an empty state would.
  if (clip) state.motions.push_back(BlendChild{clip, 0.0f});
  state.speed = speed;
  state.loop = loop;
  states_.push_back(std::move(state));
  if (defaultState_ < 0) defaultState_ = 0;
  ++revision_;
  return static_cast<int>(states_.size()) - 1;
}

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

int AnimatorController::AddTransition(std::string_view fromState, std::string_view toState,
                                      AnimatorTransition transition) {
  const std::string label =
      "transition " + (fromState.empty() ? std::string("(any state)") : std::string(fromState)) +
      " -> " + std::string(toState);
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
  if (!std::isfinite(transition.exitTime) || transition.exitTime < 0.0f) {
    Refuse(*this, label + ": exit time must be zero or more");
  }
  if (!std::isfinite(transition.duration) || transition.duration < 0.0f) {
    Refuse(*this, label + ": duration must be zero or more");
  }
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

}  // namespace engine
