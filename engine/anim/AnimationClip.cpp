#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

void CheckTime(const AnimationClip& clip, float time) {
  if (!std::isfinite(time) || time < 0.0f) {
    throw std::invalid_argument("clip '" + clip.Name() + "': key time " + std::to_string(time) +
                                " is not a time in the clip");
  }
}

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
  auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                [](float t, const Keyframe<Value>& key) { return t < key.time; });
  if (after == keys.begin()) {
    from = to = 0;
    fraction = 0.0f;
    return;
  }
  if (after == keys.end()) {
    from = to = keys.size() - 1;
    fraction = 0.0f;
    return;
  }
  to = static_cast<size_t>(after - keys.begin());
  from = to - 1;
  const float span = keys[to].time - keys[from].time;
  fraction = (time - keys[from].time) / span;
}

}  // namespace

AnimationClip::AnimationClip(std::string name) : Object(std::move(name)) {}

BoneTrack& AnimationClip::TrackFor(std::string_view path) {
  for (BoneTrack& track : tracks_) {
    if (track.path == path) return track;
  }
  tracks_.push_back(BoneTrack{std::string(path), {}, {}, {}});
  return tracks_.back();
}

const BoneTrack* AnimationClip::FindTrack(std::string_view path) const {
  for (const BoneTrack& track : tracks_) {
    if (track.path == path) return &track;
  }
  return nullptr;
}

void AnimationClip::Touch(float time) {
  lastTime_ = std::max(lastTime_, time);
  ++revision_;
}

void AnimationClip::AddRotationKey(std::string_view path, float time, const glm::quat& rotation) {
  CheckTime(*this, time);
  InsertKey(TrackFor(path).rotations, time, glm::normalize(rotation));
  Touch(time);
}

void AnimationClip::AddPositionKey(std::string_view path, float time, const glm::vec3& position) {
  CheckTime(*this, time);
  InsertKey(TrackFor(path).positions, time, position);
  Touch(time);
}

void AnimationClip::AddScaleKey(std::string_view path, float time, const glm::vec3& scale) {
  CheckTime(*this, time);
  InsertKey(TrackFor(path).scales, time, scale);
  Touch(time);
}

void AnimationClip::AddEvent(float time, std::string function, int intParameter) {
  CheckTime(*this, time);
  if (function.empty()) {
    throw std::invalid_argument("clip '" + Name() + "': an event needs a function name");
  }
  auto at = std::upper_bound(events_.begin(), events_.end(), time,
                             [](float t, const AnimationEvent& event) { return t < event.time; });
  events_.insert(at, AnimationEvent{time, std::move(function), intParameter});
  Touch(time);
}

float AnimationClip::Length() const {
  return std::max(length_ > 0.0f ? length_ : lastTime_, kMinimumLength);
}

void AnimationClip::SetLength(float seconds) {
  length_ = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
  ++revision_;
}

glm::quat SampleRotation(const std::vector<Keyframe<glm::quat>>& keys, float time) {
  if (keys.empty()) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  size_t from = 0, to = 0;
  float fraction = 0.0f;
  Bracket(keys, time, from, to, fraction);
  if (from == to) return keys[from].value;
  return glm::slerp(keys[from].value, keys[to].value, fraction);
}

glm::vec3 SampleVector(const std::vector<Keyframe<glm::vec3>>& keys, float time) {
  if (keys.empty()) return glm::vec3(0.0f);
  size_t from = 0, to = 0;
  float fraction = 0.0f;
  Bracket(keys, time, from, to, fraction);
  if (from == to) return keys[from].value;
  return glm::mix(keys[from].value, keys[to].value, fraction);
}

}  // namespace engine
