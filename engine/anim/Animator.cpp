/*
 * Plays a controller's state machine on an object and writes the resulting pose to the transforms
 * below it. Each Update binds the controller and the bones if either is out of date, advances the
 * playing states, fires the clip events they passed, takes at most one transition, then samples,
 * blends and applies the pose. States, clips, bones and parameters refer to each other by index
 * into tables built by BindController and BindBones, so those must run before anything reads the
 * tables. Event handlers run in the middle of a step and may restart or destroy the animator;
 * serial_ and the false results passed up from Deliver stop the step when they do.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"

namespace engine {
namespace {

// Bit flags, so one bone can combine them: rotation and scale together are 1 | 4 = 5.
enum Channel : uint8_t { kRotation = 1, kPosition = 2, kScale = 4 };

// Names that StringToHash has seen, so a warning about an id can still say which parameter.
std::unordered_map<int, std::string>& KnownNames() {
  // Made on first use, so StringToHash also works when called while another file's static
  // variables are being initialised.
  static std::unordered_map<int, std::string> names;
  return names;
}

// Prefers the name the caller passed, then one StringToHash remembered, and falls back to the bare
// number.
std::string DescribeParameter(int id, std::string_view name) {
  if (!name.empty()) return Log::Quoted(name, '\'');
  const auto& known = KnownNames();
  if (auto found = known.find(id); found != known.end()) return Log::Quoted(found->second, '\'');
  return "with id " + std::to_string(id);
}

// The place within the current pass of a looping state: 2.25 is a quarter of the way through the
// third pass, 0.25.
double Fraction(double time) {
  return time - std::floor(time);
}

}  // namespace

Animator::~Animator() = default;

void Animator::Describe(TypeBuilder<Animator>& type) {
  type.Field(
      "controller",
      [](const Animator& animator) { return Ref<AnimatorController>(animator.Controller()); },
      &Animator::SetController);
  type.Field("speed", &Animator::Speed, &Animator::SetSpeed);
}

int Animator::StringToHash(std::string_view name) {
  const int id = HashAnimatorName(name);
  // try_emplace keeps the first name if two names ever share an id, so warnings stay consistent.
  KnownNames().try_emplace(id, name);
  return id;
}

// Same id as StringToHash but not remembered, so a later warning can only show the name if the
// caller passes it along.
int Animator::NameId(std::string_view name) {
  return HashAnimatorName(name);
}

void Animator::OnEnable() {
  // The system is kept so that OnDisable leaves the same one that was joined here, whatever
  // Current() returns by then.
  system_ = AnimationSystem::Current();
  if (system_ != nullptr) {
    system_->Add(*this);
  } else {
    Log::Warning("no animation system is running; this animator only moves when updated by hand",
                 this);
  }
}

void Animator::OnDisable() {
  if (system_ != nullptr) system_->Remove(*this);
  system_ = nullptr;
}

// Binds at once, so parameters can be set right after this call. Bones wait for the next Update or
// Rebind.
void Animator::SetController(Ref<AnimatorController> controller) {
  controller_ = controller;
  EnsureController();
}

bool Animator::SetSpeed(float speed) {
  // Zero is allowed and pauses: Update then gets a step of 0, so no time passes and no event
  // fires. A refused value leaves the old speed in place.
  if (!std::isfinite(speed) || speed < 0.0f) {
    Log::Warning("animator speed " + FormatNumber(speed) + " refused; speeds are zero or more",
                 this);
    return false;
  }
  speed_ = speed;
  return true;
}

// Parameters.

void Animator::WarnOnce(int key, const std::string& message) const {
  // Keys of parameters, states and events share this one list, so an animator reports each key
  // once, whichever message comes first.
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  Log::Warning(message, this);
}

// Finds the slot that parameterIds_, parameterTypes_ and values_ share for an id, or warns and
// returns -1, which callers must check before indexing. alsoType lets the bool accessors work on
// triggers too.
int Animator::Parameter(int id, std::string_view name, AnimatorParameterType type,
                        AnimatorParameterType alsoType) const {
  // The controller may have been swapped or edited since the last call, which would make the slots
  // stale; binding lazily is why a const lookup has to cast.
  const_cast<Animator*>(this)->EnsureController();
  const auto found = std::find(parameterIds_.begin(), parameterIds_.end(), id);
  if (found == parameterIds_.end()) {
    WarnOnce(id, "parameter " + DescribeParameter(id, name) + " does not exist");
    return -1;
  }
  const size_t index = static_cast<size_t>(found - parameterIds_.begin());
  const AnimatorParameterType actual = parameterTypes_[index];
  if (actual != type && actual != alsoType) {
    WarnOnce(id, "parameter " + DescribeParameter(id, name) + " is of type " +
                     std::string(ToString(actual)) + ", not " + std::string(ToString(type)));
    return -1;
  }
  return static_cast<int>(index);
}

bool Animator::HasParameter(int id) const {
  const_cast<Animator*>(this)->EnsureController();
  return std::find(parameterIds_.begin(), parameterIds_.end(), id) != parameterIds_.end();
}

void Animator::SetTrigger(int id, std::string_view name) {
  const int index =
      Parameter(id, name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger);
  // Stays set until a transition that names it is taken or ResetTrigger clears it, however many
  // frames that needs.
  if (index >= 0) values_[static_cast<size_t>(index)] = 1.0f;
}

void Animator::ResetTrigger(int id, std::string_view name) {
  const int index =
      Parameter(id, name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger);
  if (index >= 0) values_[static_cast<size_t>(index)] = 0.0f;
}

void Animator::SetInteger(int id, int value, std::string_view name) {
  const int index = Parameter(id, name, AnimatorParameterType::Int, AnimatorParameterType::Int);
  // Every parameter type is stored as a float, so conditions and blends read one array; GetInteger
  // casts back.
  if (index >= 0) values_[static_cast<size_t>(index)] = static_cast<float>(value);
}

void Animator::SetFloat(int id, float value, std::string_view name) {
  const int index = Parameter(id, name, AnimatorParameterType::Float, AnimatorParameterType::Float);
  if (index < 0) return;
  // A NaN fails both range checks in MixOf and would end up as the blend weight, spoiling every
  // blended bone.
  if (!std::isfinite(value)) {
    WarnOnce(id, "parameter " + DescribeParameter(id, name) + " refused a value that is not a " +
                     "number");
    return;
  }
  values_[static_cast<size_t>(index)] = value;
}

void Animator::SetBool(int id, bool value, std::string_view name) {
  const int index =
      Parameter(id, name, AnimatorParameterType::Bool, AnimatorParameterType::Trigger);
  if (index >= 0) values_[static_cast<size_t>(index)] = value ? 1.0f : 0.0f;
}

float Animator::GetFloat(int id, std::string_view name) const {
  const int index = Parameter(id, name, AnimatorParameterType::Float, AnimatorParameterType::Float);
  return index >= 0 ? values_[static_cast<size_t>(index)] : 0.0f;
}

int Animator::GetInteger(int id, std::string_view name) const {
  const int index = Parameter(id, name, AnimatorParameterType::Int, AnimatorParameterType::Int);
  return index >= 0 ? static_cast<int>(values_[static_cast<size_t>(index)]) : 0;
}

bool Animator::GetBool(int id, std::string_view name) const {
  const int index =
      Parameter(id, name, AnimatorParameterType::Bool, AnimatorParameterType::Trigger);
  return index >= 0 && values_[static_cast<size_t>(index)] != 0.0f;
}

// States.

void Animator::Play(std::string_view stateName, float normalizedTime) {
  if (!EnsureController()) {
    Log::Warning("cannot play state '" + std::string(stateName) + "': no controller", this);
    return;
  }
  const int state = boundController_->FindState(stateName);
  if (state < 0) {
    WarnOnce(HashAnimatorName(stateName), "state '" + std::string(stateName) +
                                              "' does not exist in controller '" +
                                              boundController_->Name() + "'");
    return;
  }
  // Goes on by hash so that the restart itself is written in one place.
  Play(boundController_->States()[static_cast<size_t>(state)].nameHash, normalizedTime);
}

void Animator::Play(int stateHash, float normalizedTime) {
  if (!EnsureController()) {
    Log::Warning("cannot play a state: no controller", this);
    return;
  }
  const int state = boundController_->FindStateByHash(stateHash);
  if (state < 0) {
    WarnOnce(stateHash, "state with id " + std::to_string(stateHash) +
                            " does not exist in controller '" + boundController_->Name() + "'");
    return;
  }
  // Negative or non-finite starts become 0. Whole passes are kept: 2.5 in a looping state starts
  // halfway through its third pass.
  const double start = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0;
  // previous equals time, so events before the starting point are not fired as if they had been
  // passed.
  current_ = Playback{state, start, start};
  next_ = Playback{};
  inTransition_ = false;
  transitionElapsed_ = 0.0f;
  // Makes the next Update show the new state even if its step is 0, as when the animator is
  // paused.
  poseDirty_ = true;
  // Tells a Deliver that is still running, when a handler made this call, that its step must not
  // go on.
  ++serial_;
}

std::string_view Animator::GetCurrentStateName() const {
  if (boundController_ == nullptr || current_.state < 0) return {};
  // The view looks into the controller's own state list; copy it if it must outlive a change
  // there.
  return boundController_->States()[static_cast<size_t>(current_.state)].name;
}

float Animator::GetCurrentNormalizedTime() const {
  // Counts passes in a looping state, so it can go above 1.
  return static_cast<float>(current_.time);
}

std::string_view Animator::GetNextStateName() const {
  if (!inTransition_ || boundController_ == nullptr) return {};
  return boundController_->States()[static_cast<size_t>(next_.state)].name;
}

float Animator::GetNextNormalizedTime() const {
  return inTransition_ ? static_cast<float>(next_.time) : 0.0f;
}

float Animator::GetTransitionProgress() const {
  // The blend weight of the next state, rising evenly from 0 to 1: 0.1 s into a transition of 0.25
  // s gives 0.4.
  if (!inTransition_ || transitionDuration_ <= 0.0f) return 0.0f;
  return std::min(transitionElapsed_ / transitionDuration_, 1.0f);
}

// Binding.

bool Animator::EnsureController() {
  // Makes the tables match the controller now set and returns whether there is one. It is cheap
  // when nothing changed, so every entry point that needs the tables can call it.
  const AnimatorController* controller = controller_.Get();
  // The id as well as the address: a new controller may be made where a destroyed one was.
  if (controller == boundController_ &&
      (controller == nullptr || (controller->InstanceId() == boundControllerId_ &&
                                 controller->Revision() == boundRevision_))) {
    return controller != nullptr;
  }
  if (controller == nullptr) {
    boundController_ = nullptr;
    // Parameter values are dropped here, so they do not carry over to a controller set later.
    // bones_ is kept, and with it the rest poses BindBones will want again.
    parameterIds_.clear();
    values_.clear();
    parameterTypes_.clear();
    current_ = next_ = Playback{};
    inTransition_ = false;
    bonesBound_ = false;
    return false;
  }
  BindController(*controller_);
  return true;
}

// Rebuilds every table derived from the controller, for a new controller as well as for an edit of
// the one playing.
void Animator::BindController(AnimatorController& controller) {
  // Values set before a change of controller carry over where they still mean the same.
  std::vector<int> oldIds = std::move(parameterIds_);
  std::vector<float> oldValues = std::move(values_);
  std::vector<AnimatorParameterType> oldTypes = std::move(parameterTypes_);
  parameterIds_.clear();
  values_.clear();
  parameterTypes_.clear();
  for (const AnimatorParameter& parameter : controller.Parameters()) {
    float value = parameter.defaultValue;
    // Both id and type must match. A float set to 3 stays 3 if the new controller also has it as a
    // float, but takes the new default if it is now an int.
    for (size_t i = 0; i < oldIds.size(); ++i) {
      if (oldIds[i] == parameter.id && oldTypes[i] == parameter.type) value = oldValues[i];
    }
    parameterIds_.push_back(parameter.id);
    values_.push_back(value);
    parameterTypes_.push_back(parameter.type);
  }

  const std::vector<AnimatorState>& states = controller.States();
  // Transitions are sorted by where they start, a negative fromState meaning any state. Each list
  // keeps the controller's order, which decides who wins in Step.
  anyStateTransitions_.clear();
  stateTransitions_.assign(states.size(), {});
  const std::vector<AnimatorTransition>& transitions = controller.Transitions();
  for (size_t i = 0; i < transitions.size(); ++i) {
    const int from = transitions[i].fromState;
    if (from < 0) {
      anyStateTransitions_.push_back(static_cast<int>(i));
    } else {
      stateTransitions_[static_cast<size_t>(from)].push_back(static_cast<int>(i));
    }
  }

  clips_.clear();
  stateClips_.assign(states.size(), {});
  for (size_t s = 0; s < states.size(); ++s) {
    for (const BlendChild& motion : states[s].motions) {
      AnimationClip* clip = motion.clip.Get();
      int binding = -1;
      // Clips used by several states or motions share one binding, so their bones are looked up
      // once.
      for (size_t c = 0; c < clips_.size(); ++c) {
        if (clips_[c].clip.Get() == clip) binding = static_cast<int>(c);
      }
      if (binding < 0) {
        clips_.push_back(ClipBinding{motion.clip, 0, {}});
        binding = static_cast<int>(clips_.size()) - 1;
      }
      // Pushed for every motion, so stateClips_[s] runs parallel to the state's motions; MixOf
      // uses one index for both.
      stateClips_[s].push_back(binding);
    }
  }

  // Must be worked out before the bound fields below are overwritten.
  const bool sameController =
      boundController_ == &controller && boundControllerId_ == controller.InstanceId();
  boundController_ = &controller;
  boundControllerId_ = controller.InstanceId();
  boundRevision_ = controller.Revision();
  bonesBound_ = false;
  // An edit of the same controller lets the current state play on at its time, matched by index. A
  // different controller, or an index past the end, starts the default state.
  if (!sameController || current_.state < 0 || current_.state >= static_cast<int>(states.size())) {
    current_ = Playback{controller.DefaultState(), 0.0, 0.0};
  }
  // A running transition is dropped: its target index and duration came from the old tables.
  next_ = Playback{};
  inTransition_ = false;
  transitionElapsed_ = 0.0f;
  poseDirty_ = true;
  // A handler may have caused this bind in the middle of a step, whose indices and references
  // belong to the old tables.
  ++serial_;
}

bool Animator::BonesCurrent() const {
  if (!bonesBound_) return false;
  for (const ClipBinding& binding : clips_) {
    // Comparing revisions catches edited keys and tracks without looking at them.
    const AnimationClip* clip = binding.clip.Get();
    if (clip == nullptr || clip->Revision() != binding.revision) return false;
  }
  return true;
}

// Gives each animated transform one slot in bones_ and each clip a list that maps its tracks to
// those slots.
void Animator::BindBones() {
  Transform* root = transform();
  // Bones found again keep the rest pose they had when first bound: by now they hold whatever
  // was last written to them. Bones that are left behind keep that last pose.
  std::vector<Bone> previous = std::move(bones_);
  bones_.clear();
  for (ClipBinding& binding : clips_) {
    binding.trackBones.clear();
    const AnimationClip* clip = binding.clip.Get();
    if (clip == nullptr) continue;
    binding.revision = clip->Revision();
    for (const BoneTrack& track : clip->Tracks()) {
      Transform* bone = track.path.empty() ? root : root->Find(track.path);
      if (bone == nullptr) {
        // The placeholder keeps trackBones parallel to the clip's tracks; SampleClip skips
        // negative slots.
        binding.trackBones.push_back(-1);
        std::string key = clip->Name() + "\n" + track.path;
        // The list outlives rebinding, so a missing bone is reported once for each clip and path,
        // not after every edit.
        if (std::find(warnedPaths_.begin(), warnedPaths_.end(), key) == warnedPaths_.end()) {
          warnedPaths_.push_back(std::move(key));
          Log::Warning("clip '" + clip->Name() + "' animates '" + track.path +
                           "', which is not below this object; that curve is ignored",
                       this);
        }
        continue;
      }
      int slot = -1;
      // Tracks of different clips that move the same transform must share a slot, or their poses
      // could not be blended with each other.
      for (size_t b = 0; b < bones_.size(); ++b) {
        if (bones_[b].transform.Get() == bone) slot = static_cast<int>(b);
      }
      if (slot < 0) {
        Bone added;
        added.transform = bone;
        added.rest = BonePose{bone->localRotation(), bone->localPosition(), bone->localScale()};
        for (const Bone& known : previous) {
          if (known.transform.Get() == bone) added.rest = known.rest;
        }
        bones_.push_back(added);
        slot = static_cast<int>(bones_.size()) - 1;
      }
      Bone& target = bones_[static_cast<size_t>(slot)];
      // Channels add up over all clips. If a walk moves the hips and an idle only turns them, the
      // idle still writes the hips' rest position, so they do not stay where the walk left them.
      if (!track.rotations.empty()) target.channels |= kRotation;
      if (!track.positions.empty()) target.channels |= kPosition;
      if (!track.scales.empty()) target.channels |= kScale;
      binding.trackBones.push_back(slot);
    }
  }
  // The pose buffers are indexed by slot and must always be as long as bones_.
  pose_.assign(bones_.size(), BonePose{});
  nextPose_.assign(bones_.size(), BonePose{});
  scratch_.assign(bones_.size(), BonePose{});
  bonesBound_ = true;
  poseDirty_ = true;
}

void Animator::Rebind() {
  // BonesCurrent only notices changed clips. This forces a new lookup after the hierarchy itself
  // has changed, such as a bone added or renamed.
  bonesBound_ = false;
  if (EnsureController()) BindBones();
}

// Playing.

Animator::Mix Animator::MixOf(int state) const {
  // Picks the one or two clips a state plays now, and their weight, from the blend parameter. With
  // thresholds 0, 2 and 6 and a value of 3, it takes the second and third clips with weight (3 -
  // 2) / (6 - 2) = 0.25.
  Mix mix;
  if (state < 0) return mix;
  const AnimatorState& definition = boundController_->States()[static_cast<size_t>(state)];
  const std::vector<int>& clips = stateClips_[static_cast<size_t>(state)];
  if (clips.empty()) return mix;
  mix.first = mix.events = clips[0];
  if (clips.size() == 1) return mix;

  const float value = values_[static_cast<size_t>(definition.blendParameterIndex)];
  const std::vector<BlendChild>& motions = definition.motions;
  // Values outside the thresholds play the end clip alone. These two checks also guarantee that
  // the search below stops inside the list.
  if (value <= motions.front().threshold) return mix;
  if (value >= motions.back().threshold) {
    mix.first = mix.events = clips.back();
    return mix;
  }
  size_t upper = 1;
  // Relies on ascending thresholds. It ends with the value above the lower threshold and at most
  // equal to the upper one, so the division below is never by zero.
  while (motions[upper].threshold < value)
    ++upper;
  mix.first = clips[upper - 1];
  mix.second = clips[upper];
  mix.weight = (value - motions[upper - 1].threshold) /
               (motions[upper].threshold - motions[upper - 1].threshold);
  // Footsteps and the like come from the clip that dominates, so a blend does not double them.
  mix.events = mix.weight < 0.5f ? mix.first : mix.second;
  return mix;
}

// The blended length in seconds: clips of 1.0 s and 0.6 s at weight 0.25 give 0.9 s. Both clips
// are sampled at the same normalised time, so a walk and a run keep their strides together.
float Animator::StateLength(const Mix& mix) const {
  auto length = [&](int binding) {
    const AnimationClip* clip = clips_[static_cast<size_t>(binding)].clip.Get();
    return clip != nullptr ? clip->Length() : 1.0f;
  };
  // A state without a clip counts in seconds, so its exit times still mean something.
  if (mix.first < 0) return 1.0f;
  if (mix.second < 0) return length(mix.first);
  return length(mix.first) + (length(mix.second) - length(mix.first)) * mix.weight;
}

// Moves a playback on and fires the events it passed. False means a handler destroyed or restarted
// the animator, so the caller must return without touching its members.
bool Animator::Advance(Playback& playback, float step) {
  const AnimatorState& state = boundController_->States()[static_cast<size_t>(playback.state)];
  const Mix mix = MixOf(playback.state);
  // previous and time bound this step; FireEvents and ExitTimeReached both look for what lies
  // between them.
  playback.previous = playback.time;
  // Seconds become normalised time: a step of 0.1 s at state speed 2 in a 0.5 s clip adds 0.4.
  playback.time += static_cast<double>(step) * state.speed / StateLength(mix);
  if (mix.events < 0) return true;
  return FireEvents(mix.events, playback.previous, playback.time, state.loop);
}

// Each event fires when the state's time passes over it: from <= t < to, in normalised time
// that counts passes. A clip that does not loop also fires the events at its very end once.
bool Animator::FireEvents(int clipBinding, double from, double to, bool loop) {
  const AnimationClip* clip = clips_[static_cast<size_t>(clipBinding)].clip.Get();
  if (clip == nullptr || clip->Events().empty() || to <= from) return true;
  const double length = clip->Length();
  const std::vector<AnimationEvent>& events = clip->Events();
  if (!loop) {
    // The end was reached in an earlier step, so its events have already fired.
    if (from >= 1.0) return true;
    for (const AnimationEvent& event : events) {
      const double at = event.time / length;
      // Events are in time order, so the rest lie beyond the end too, as happens when the set
      // length is shorter than the last event.
      if (at > 1.0) break;
      // The upper bound is open, so an event exactly at the end needs its own case: a step from
      // 0.9 to 1.0 fires it, and the next one returns above.
      const bool passed = at >= from && (at < to || (at == 1.0 && to >= 1.0));
      if (passed && !Deliver(event, *clip)) return false;
    }
    return true;
  }
  // A long step can cover several passes. From 0.9 to 2.1, an event at 0.5 fires once, at 1.5; 0.5
  // was already behind and 2.5 is still ahead.
  for (double pass = std::floor(from); pass < to; pass += 1.0) {
    for (const AnimationEvent& event : events) {
      const double at = event.time / length;
      if (at > 1.0) break;
      const double when = pass + at;
      if (when >= to) break;
      if (when >= from && !Deliver(event, *clip)) return false;
    }
  }
  return true;
}

// Offers the event to every enabled receiver, even after one has taken it. Returns false as soon
// as a handler has destroyed this animator or changed serial_.
bool Animator::Deliver(const AnimationEvent& event, const AnimationClip& clip) {
  const Ref<Animator> self(this);
  const uint64_t serial = serial_;
  GameObject* object = gameObject();
  bool received = false;
  // By index: a handler may add components to the object.
  for (size_t i = 0; object != nullptr && i < object->Components().size(); ++i) {
    Component* component = object->Components()[i].get();
    if (!component->IsActiveAndEnabled()) continue;
    auto* receiver = dynamic_cast<AnimationEventReceiver*>(component);
    if (receiver == nullptr) continue;
    bool taken = false;
    CallGuarded(component, "animation event", [&] {
      try {
        taken = receiver->OnAnimationEvent(event.function, event.intParameter);
      } catch (const std::exception& failure) {
        // Puts the call in front of the reason, as in "Footstep(2): reason", so the report shows
        // which event failed.
        throw std::runtime_error(event.function + "(" + std::to_string(event.intParameter) +
                                 "): " + failure.what());
      }
    });
    received = received || taken;
    // Must come before the serial check, which reads a member of this object.
    if (!self) return false;
    if (serial_ != serial) return false;
  }
  if (!received) {
    WarnOnce(
        HashAnimatorName(clip.Name() + "\n" + event.function),
        "animation event '" + event.function + "' of clip '" + clip.Name() + "' has no receiver");
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& transition,
                               const Playback& playback) const {
  // Without an exit time the conditions alone decide.
  if (!transition.hasExitTime) return true;
  const AnimatorState& state = boundController_->States()[static_cast<size_t>(playback.state)];
  if (state.loop && transition.exitTime < 1.0f) {
    // Met in every loop: the last time the exit point came up must lie within this step.
    const double last = std::floor(playback.time - transition.exitTime) + transition.exitTime;
    // With exit time 0.75, a step from 1.7 to 1.8 finds 1.75 and passes; the next, from 1.8, finds
    // 1.75 again and does not. The conditions must therefore hold in the very step that crosses
    // the point.
    return last >= 0.0 && last > playback.previous;
  }
  // Once reached this stays true, so the conditions may come later. In a looping state 2.5 means
  // two and a half passes.
  return playback.time >= transition.exitTime;
}

bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
  // All conditions must hold; a transition without any passes here and depends on its exit time
  // alone.
  for (const AnimatorCondition& condition : transition.conditions) {
    const float value = values_[static_cast<size_t>(condition.parameterIndex)];
    bool holds = false;
    switch (condition.mode) {
      case AnimatorConditionMode::If:
        holds = value != 0.0f;
        break;
      case AnimatorConditionMode::IfNot:
        holds = value == 0.0f;
        break;
      case AnimatorConditionMode::Greater:
        holds = value > condition.threshold;
        break;
      case AnimatorConditionMode::Less:
        holds = value < condition.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // Integers are stored as whole floats, so the threshold is rounded to be comparable: 2.6
        // matches the value 3.
        holds = value == std::round(condition.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        holds = value != std::round(condition.threshold);
        break;
    }
    if (!holds) return false;
  }
  return true;
}

void Animator::Take(int index) {
  const AnimatorTransition& transition =
      boundController_->Transitions()[static_cast<size_t>(index)];
  // Uses up only the triggers this transition names, so one SetTrigger causes one transition while
  // other triggers stay waiting.
  for (const AnimatorCondition& condition : transition.conditions) {
    if (parameterTypes_[static_cast<size_t>(condition.parameterIndex)] ==
        AnimatorParameterType::Trigger) {
      values_[static_cast<size_t>(condition.parameterIndex)] = 0.0f;
    }
  }
  const Playback entered{transition.toState, 0.0, 0.0};
  // Without a duration there is nothing to blend; the new state replaces the current one at once.
  if (transition.duration <= 0.0f) {
    current_ = entered;
    inTransition_ = false;
    return;
  }
  next_ = entered;
  inTransition_ = true;
  transitionElapsed_ = 0.0f;
  transitionDuration_ = transition.duration;
}

// Advances time first and then looks for a transition, so exit times are tested against the step
// just made. Returns false when a handler cut it short.
bool Animator::Step(float step) {
  if (current_.state < 0) return true;  // a controller without states
  if (!Advance(current_, step)) return false;
  if (inTransition_) {
    if (!Advance(next_, step)) return false;
    transitionElapsed_ += step;
    // No other transition is considered while one is blending; triggers set meanwhile wait for it
    // to end.
    if (transitionElapsed_ < transitionDuration_) return true;
    // The new state goes on from the time it reached during the blend, and its own transitions are
    // tried in this same step.
    current_ = next_;
    inTransition_ = false;
  }
  // A handler that clears the controller does not change serial_, so the step can get this far;
  // there are no transitions left to read then.
  if (current_.state < 0) return true;
  // Any-state transitions come before the state's own, and within each list the first that
  // qualifies wins.
  for (const int index : anyStateTransitions_) {
    const AnimatorTransition& transition =
        boundController_->Transitions()[static_cast<size_t>(index)];
    // Otherwise a condition that stays true would restart the state again and again.
    if (transition.toState == current_.state && !transition.canTransitionToSelf) continue;
    if (ConditionsHold(transition) && ExitTimeReached(transition, current_)) {
      Take(index);
      return true;
    }
  }
  for (const int index : stateTransitions_[static_cast<size_t>(current_.state)]) {
    const AnimatorTransition& transition =
        boundController_->Transitions()[static_cast<size_t>(index)];
    if (ConditionsHold(transition) && ExitTimeReached(transition, current_)) {
      Take(index);
      return true;
    }
  }
  return true;
}

// Writes only the channels that have keys, so out must already hold the rest pose for the others.
void Animator::SampleClip(int clipBinding, double normalizedTime, bool loop,
                          std::vector<BonePose>& out) {
  const ClipBinding& binding = clips_[static_cast<size_t>(clipBinding)];
  const AnimationClip* clip = binding.clip.Get();
  if (clip == nullptr) return;
  // A state that does not loop holds its last pose once past the end.
  const double phase = loop ? Fraction(normalizedTime) : std::min(normalizedTime, 1.0);
  const float seconds = static_cast<float>(phase * clip->Length());
  const std::vector<BoneTrack>& tracks = clip->Tracks();
  // A handler may have edited the clip after the bones were bound in this Update; the smaller
  // count keeps both lists in range until the next one binds again.
  const size_t count = std::min(tracks.size(), binding.trackBones.size());
  for (size_t t = 0; t < count; ++t) {
    const int slot = binding.trackBones[t];
    if (slot < 0) continue;
    const BoneTrack& track = tracks[t];
    BonePose& pose = out[static_cast<size_t>(slot)];
    if (!track.rotations.empty()) pose.rotation = SampleRotation(track.rotations, seconds);
    if (!track.positions.empty()) pose.position = SampleVector(track.positions, seconds);
    if (!track.scales.empty()) pose.scale = SampleVector(track.scales, seconds);
  }
}

void Animator::SamplePlayback(const Playback& playback, std::vector<BonePose>& out) {
  // Starting from rest brings back bones that an earlier state moved and this one does not
  // animate.
  for (size_t b = 0; b < bones_.size(); ++b)
    out[b] = bones_[b].rest;
  if (playback.state < 0) return;
  const bool loop = boundController_->States()[static_cast<size_t>(playback.state)].loop;
  const Mix mix = MixOf(playback.state);
  if (mix.first < 0) return;
  SampleClip(mix.first, playback.time, loop, out);
  if (mix.second < 0) return;
  // The second clip needs its own rest pose, or bones it leaves alone would blend towards old
  // scratch data. out must never be scratch_ itself.
  for (size_t b = 0; b < bones_.size(); ++b)
    scratch_[b] = bones_[b].rest;
  SampleClip(mix.second, playback.time, loop, scratch_);
  for (size_t b = 0; b < bones_.size(); ++b) {
    out[b].rotation = glm::slerp(out[b].rotation, scratch_[b].rotation, mix.weight);
    out[b].position = glm::mix(out[b].position, scratch_[b].position, mix.weight);
    out[b].scale = glm::mix(out[b].scale, scratch_[b].scale, mix.weight);
  }
}

void Animator::ApplyPose() {
  SamplePlayback(current_, pose_);
  // Two levels of blending meet here: each state has already mixed its own clips, and now the two
  // states are mixed by the transition's progress.
  if (inTransition_) {
    SamplePlayback(next_, nextPose_);
    const float weight = GetTransitionProgress();
    for (size_t b = 0; b < bones_.size(); ++b) {
      pose_[b].rotation = glm::slerp(pose_[b].rotation, nextPose_[b].rotation, weight);
      pose_[b].position = glm::mix(pose_[b].position, nextPose_[b].position, weight);
      pose_[b].scale = glm::mix(pose_[b].scale, nextPose_[b].scale, weight);
    }
  }
  for (size_t b = 0; b < bones_.size(); ++b) {
    Transform* bone = bones_[b].transform.Get();
    // The bone was destroyed after it was bound; its slot stays so that the other indices keep
    // their meaning.
    if (bone == nullptr) continue;
    const uint8_t channels = bones_[b].channels;
    // Channels that no bound clip animates are not written, so other code can go on driving them.
    if (channels & kRotation) bone->SetLocalRotation(pose_[b].rotation);
    if (channels & kPosition) bone->SetLocalPosition(pose_[b].position);
    if (channels & kScale) bone->SetLocalScale(pose_[b].scale);
  }
  poseDirty_ = false;
}

void Animator::Update(float deltaTime) {
  if (!EnsureController()) return;
  // Comes after the controller check, because binding bones walks the clip list that
  // BindController fills.
  if (!BonesCurrent()) BindBones();
  // Negative or non-finite times count as no time, so playback never runs backwards.
  const float step = std::isfinite(deltaTime) ? std::max(deltaTime, 0.0f) * speed_ : 0.0f;
  if (step > 0.0f) {
    // Watches for a handler destroying this animator during the step; after that not even
    // poseDirty_ may be touched.
    const Ref<Animator> self(this);
    // A step cut short by an event handler still shows where the handler left the animator,
    // unless the handler destroyed it.
    Step(step);
    if (!self) return;
  } else if (!poseDirty_) {
    // Nothing moved and the pose is already applied, so a paused animator leaves its bones to
    // whoever changes them.
    return;
  }
  ApplyPose();
}

}  // namespace engine
