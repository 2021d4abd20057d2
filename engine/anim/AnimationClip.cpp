/*
 * Builds and samples keyframed clips: keys and events are checked, inserted in time order and
 * folded into the clip's last time, and each change raises the revision. Whole-list replacement
 * runs the same checks on a scratch clip first, so a refused list leaves the real one untouched.
 * Sampling finds the two keys around a time by binary search and blends them, which relies on the
 * sorted, duplicate-free key lists that insertion maintains.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/serial/TypeBuilder.h"

namespace engine {
namespace {

// Prefix for error texts; an unnamed clip gives plain "clip: " rather than empty quotes.
std::string Label(const AnimationClip& clip) {
  return clip.Name().empty() ? std::string("clip: ") : "clip '" + clip.Name() + "': ";
}

// Besides refusing negative times, this keeps NaN out of the lists: NaN compares false with
// everything and would break the ordering that the binary searches need.
void CheckTime(const AnimationClip& clip, float time, std::string_view what) {
  if (!std::isfinite(time) || time < 0.0f) {
    throw std::invalid_argument(Label(clip) + std::string(what) + " at " + FormatNumber(time) +
                                " s; times are zero or more");
  }
}

// Finds the first key later than time, so an equal key can only be the one just before it. With
// keys at 0, 1 and 2, time 1 overwrites the middle value, while 1.5 is inserted before 2. Times
// therefore stay strictly increasing.
template <typename Value>
void InsertKey(std::vector<Keyframe<Value>>& keys, float time, const Value& value) {
  auto at = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const Keyframe<Value>& key) { return t < key.time; });
  // A second key at the same time replaces the first: two values at one instant mean nothing.
  if (at != keys.begin() && (at - 1)->time == time) {
    (at - 1)->value = value;
    return;
  }
  keys.insert(at, Keyframe<Value>{time, value});
}

// The key pair around time and the fraction between them; a single key or a time outside the
// keys gives that end key twice.
template <typename Value>
void Bracket(const std::vector<Keyframe<Value>>& keys, float time, size_t& from, size_t& to,
             float& fraction) {
  // Needs at least one key; both samplers return early on an empty list.
  auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                [](float t, const Keyframe<Value>& key) { return t < key.time; });
  if (after == keys.begin()) {
    from = to = 0;
    fraction = 0.0f;
    return;
  }
  // A time equal to the last key's also ends here, since the search looks for a strictly later
  // key.
  if (after == keys.end()) {
    from = to = keys.size() - 1;
    fraction = 0.0f;
    return;
  }
  to = static_cast<size_t>(after - keys.begin());
  from = to - 1;
  // Never zero, because no two keys share a time. For keys at 1 and 3 and time 1.5 the span is 2
  // and the fraction 0.25.
  const float span = keys[to].time - keys[from].time;
  fraction = (time - keys[from].time) / span;
}

}  // namespace

AnimationClip::AnimationClip(std::string name) : Object(std::move(name)) {}

// Finds the bone's track or appends an empty one. The reference lasts only until another track is
// added, as the vector may then move its elements.
BoneTrack& AnimationClip::TrackFor(std::string_view path) {
  for (BoneTrack& track : tracks_) {
    if (track.path == path) return track;
  }
  tracks_.push_back(BoneTrack{std::string(path), {}, {}, {}});
  return tracks_.back();
}

// Null when no track has this path. The pointer goes into tracks_, so adding a track or replacing
// them all can invalidate it.
const BoneTrack* AnimationClip::FindTrack(std::string_view path) const {
  for (const BoneTrack& track : tracks_) {
    if (track.path == path) return &track;
  }
  return nullptr;
}

// Taking the maximum is enough after an addition, which cannot move the end of the clip earlier;
// replacements can, and use RecountLastTime instead.
void AnimationClip::Touch(float time) {
  lastTime_ = std::max(lastTime_, time);
  ++revision_;
}

// The time is checked before TrackFor runs, so a refused key doesn't leave an empty track behind.
// The rotation is normalized because slerp expects unit quaternions.
void AnimationClip::AddRotationKey(std::string_view path, float time, const glm::quat& rotation) {
  CheckTime(*this, time, "rotation key of '" + std::string(path) + "'");
  InsertKey(TrackFor(path).rotations, time, glm::normalize(rotation));
  Touch(time);
}

void AnimationClip::AddPositionKey(std::string_view path, float time, const glm::vec3& position) {
  CheckTime(*this, time, "position key of '" + std::string(path) + "'");
  InsertKey(TrackFor(path).positions, time, position);
  Touch(time);
}

void AnimationClip::AddScaleKey(std::string_view path, float time, const glm::vec3& scale) {
  CheckTime(*this, time, "scale key of '" + std::string(path) + "'");
  InsertKey(TrackFor(path).scales, time, scale);
  Touch(time);
}

void AnimationClip::AddEvent(float time, std::string function, int intParameter) {
  CheckTime(*this, time, "event '" + function + "'");
  if (function.empty()) {
    throw std::invalid_argument(Label(*this) + "an event needs a function name");
  }
  // Searching for the first strictly later event places a new one after those at the same time.
  // Unlike keys, simultaneous events are all kept.
  auto at = std::upper_bound(events_.begin(), events_.end(), time,
                             [](float t, const AnimationEvent& event) { return t < event.time; });
  events_.insert(at, AnimationEvent{time, std::move(function), intParameter});
  Touch(time);
}

// Each list is sorted, so its last element is its latest. If tracks end at 2 s and new events end
// at 1 s instead of 3 s, the result drops from 3 to 2.
void AnimationClip::RecountLastTime() {
  lastTime_ = 0.0f;
  for (const BoneTrack& track : tracks_) {
    if (!track.rotations.empty()) lastTime_ = std::max(lastTime_, track.rotations.back().time);
    if (!track.positions.empty()) lastTime_ = std::max(lastTime_, track.positions.back().time);
    if (!track.scales.empty()) lastTime_ = std::max(lastTime_, track.scales.back().time);
  }
  if (!events_.empty()) lastTime_ = std::max(lastTime_, events_.back().time);
}

// Fills a scratch clip through the ordinary Add methods, which sort, normalize and check; an
// exception on the way leaves this clip as it was. The scratch clip carries the same name so that
// its error texts name this one.
void AnimationClip::ReplaceTracks(const std::vector<BoneTrack>& tracks) {
  AnimationClip trial(Name());
  for (const BoneTrack& track : tracks) {
    if (trial.FindTrack(track.path) != nullptr) {
      throw std::invalid_argument(Label(*this) + "bone '" + track.path + "' has two tracks");
    }
    // Creates the track even when it has no keys, so that it survives the replacement and a second
    // one with its path is still caught.
    trial.TrackFor(track.path);
    for (const auto& key : track.rotations)
      trial.AddRotationKey(track.path, key.time, key.value);
    for (const auto& key : track.positions)
      trial.AddPositionKey(track.path, key.time, key.value);
    for (const auto& key : track.scales)
      trial.AddScaleKey(track.path, key.time, key.value);
  }
  tracks_ = std::move(trial.tracks_);
  RecountLastTime();
  ++revision_;
}

void AnimationClip::ReplaceEvents(const std::vector<AnimationEvent>& events) {
  AnimationClip trial(Name());
  for (const AnimationEvent& event : events)
    trial.AddEvent(event.time, event.function, event.intParameter);
  events_ = std::move(trial.events_);
  RecountLastTime();
  ++revision_;
}

// Runs a throwing replacement and turns std::invalid_argument into a logged error and false. Other
// exceptions pass through.
template <typename List>
bool AnimationClip::Logged(void (AnimationClip::*replace)(const List&), const List& list) {
  try {
    (this->*replace)(list);
  } catch (const std::invalid_argument& refusal) {
    Log::Error(refusal.what(), Name().empty() ? nullptr : this);
    return false;
  }
  return true;
}

bool AnimationClip::SetTracks(const std::vector<BoneTrack>& tracks) {
  return Logged(&AnimationClip::ReplaceTracks, tracks);
}

bool AnimationClip::SetEvents(const std::vector<AnimationEvent>& events) {
  return Logged(&AnimationClip::ReplaceEvents, events);
}

// A set length wins even when keys lie beyond it: 0.5 with a last key at 2 gives 0.5. A pose with
// one key at 0 and no set length gives 1/60.
float AnimationClip::Length() const {
  return std::max(length_ > 0.0f ? length_ : lastTime_, kMinimumLength);
}

void AnimationClip::SetLength(float seconds) {
  // Zero stands for "not set", and NaN or infinity is stored as that too.
  length_ = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
  ++revision_;
}

// Without keys the result is the identity rotation; glm's constructor takes w first.
glm::quat SampleRotation(const std::vector<Keyframe<glm::quat>>& keys, float time) {
  if (keys.empty()) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  size_t from = 0, to = 0;
  float fraction = 0.0f;
  Bracket(keys, time, from, to, fraction);
  if (from == to) return keys[from].value;
  return glm::slerp(keys[from].value, keys[to].value, fraction);
}

// An empty list gives zero, for scales as well, so a caller that wants the rest pose has to test
// for keys itself.
glm::vec3 SampleVector(const std::vector<Keyframe<glm::vec3>>& keys, float time) {
  if (keys.empty()) return glm::vec3(0.0f);
  size_t from = 0, to = 0;
  float fraction = 0.0f;
  Bracket(keys, time, from, to, fraction);
  if (from == to) return keys[from].value;
  return glm::mix(keys[from].value, keys[to].value, fraction);
}

template <>
void Keyframe<glm::quat>::Describe(TypeBuilder<Keyframe<glm::quat>>& type) {
  type.Field("time", &Keyframe<glm::quat>::time);
  type.Field("value", &Keyframe<glm::quat>::value);
}

template <>
void Keyframe<glm::vec3>::Describe(TypeBuilder<Keyframe<glm::vec3>>& type) {
  type.Field("time", &Keyframe<glm::vec3>::time);
  type.Field("value", &Keyframe<glm::vec3>::value);
}

void BoneTrack::Describe(TypeBuilder<BoneTrack>& type) {
  type.Field("path", &BoneTrack::path);
  type.Field("rotations", &BoneTrack::rotations);
  type.Field("positions", &BoneTrack::positions);
  type.Field("scales", &BoneTrack::scales);
}

void AnimationEvent::Describe(TypeBuilder<AnimationEvent>& type) {
  type.Field("time", &AnimationEvent::time);
  type.Field("function", &AnimationEvent::function);
  type.Field("intParameter", &AnimationEvent::intParameter);
}

// Fields go through accessors instead of the members, so loaded keys and events are checked and
// sorted and the revision rises as with changes made in code.
void AnimationClip::Describe(TypeBuilder<AnimationClip>& type) {
  type.Field("length", &AnimationClip::Length, &AnimationClip::SetLength);
  // The throwing forms: a refusal becomes the document's one error line, file and reason.
  type.Field("tracks", &AnimationClip::Tracks, &AnimationClip::ReplaceTracks);
  type.Field("events", &AnimationClip::Events, &AnimationClip::ReplaceEvents);
}

}  // namespace engine
