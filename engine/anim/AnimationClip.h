#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

template <typename T>
class TypeBuilder;

template <typename Value>
struct Keyframe {
  float time = 0.0f;
  Value value{};

  static void Describe(TypeBuilder<Keyframe>& type);
};
template <>
void Keyframe<glm::quat>::Describe(TypeBuilder<Keyframe<glm::quat>>& type);
template <>
void Keyframe<glm::vec3>::Describe(TypeBuilder<Keyframe<glm::vec3>>& type);

// The curves of one bone, addressed by its path below the animated object ("Hips/Spine"); the
// empty path is the animated object itself. A channel without keys is left to the rest pose.
struct BoneTrack {
  std::string path{};
  std::vector<Keyframe<glm::quat>> rotations{};  // local rotation, slerped
  std::vector<Keyframe<glm::vec3>> positions{};  // local position, linear
  std::vector<Keyframe<glm::vec3>> scales{};     // local scale, linear

  static void Describe(TypeBuilder<BoneTrack>& type);
};

// A named call at a moment of a clip, delivered to the animated object's receivers.
struct AnimationEvent {
  float time = 0.0f;
  std::string function{};
  int intParameter = 0;

  static void Describe(TypeBuilder<AnimationEvent>& type);
};

// Keyframed bone curves and timed events. Clips are assets: built in code or loaded from JSON,
// shared by every animator whose controller plays them, and never changed by playing.
class AnimationClip : public Object {
 public:
  // Single-key pose clips still need a duration to play over; one frame at 60 fps is what an
  // authoring tool would export for them.
  static constexpr float kMinimumLength = 1.0f / 60.0f;

  explicit AnimationClip(std::string name = "");

  // Keys may be added in any order; they are kept sorted by time. Times must be finite and not
  // negative (std::invalid_argument otherwise).
  void AddRotationKey(std::string_view path, float time, const glm::quat& rotation);
  void AddPositionKey(std::string_view path, float time, const glm::vec3& position);
  void AddScaleKey(std::string_view path, float time, const glm::vec3& scale);
  // Events at the same time keep the order they were added in.
  void AddEvent(float time, std::string function, int intParameter = 0);

  // The set length, else the time of the last key or event; never below kMinimumLength.
  float Length() const;
  // Zero or less goes back to the length derived from the keys.
  void SetLength(float seconds);

  const std::vector<BoneTrack>& Tracks() const { return tracks_; }
  const BoneTrack* FindTrack(std::string_view path) const;
  const std::vector<AnimationEvent>& Events() const { return events_; }
  // Replace every track or every event, as a document does. Bad times or an event without a
  // function are logged and refused (false), and the clip keeps what it had.
  bool SetTracks(const std::vector<BoneTrack>& tracks);
  bool SetEvents(const std::vector<AnimationEvent>& events);

  // Document fields: "length", "tracks" [{"path", "rotations", "positions", "scales"}] with
  // keys {"time", "value"}, and "events" [{"time", "function", "intParameter"}].
  static void Describe(TypeBuilder<AnimationClip>& type);

  // Any changes bump this, so animators that bound the clip know to bind again.
  uint64_t Revision() const { return revision_; }

 private:
  // As SetTracks and SetEvents, refusing with std::invalid_argument and its reason.
  void ReplaceTracks(const std::vector<BoneTrack>& tracks);
  void ReplaceEvents(const std::vector<AnimationEvent>& events);
  template <typename List>
  bool Logged(void (AnimationClip::*replace)(const List&), const List& list);
  BoneTrack& TrackFor(std::string_view path);
  void Touch(float time);
  void RecountLastTime();

  std::vector<BoneTrack> tracks_;
  std::vector<AnimationEvent> events_;
  float length_ = 0.0f;
  float lastTime_ = 0.0f;
  uint64_t revision_ = 0;
};

// The value of a channel at a time: held before the first key and after the last.
glm::quat SampleRotation(const std::vector<Keyframe<glm::quat>>& keys, float time);
glm::vec3 SampleVector(const std::vector<Keyframe<glm::vec3>>& keys, float time);

}  // namespace engine
