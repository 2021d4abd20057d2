/*
 * Turns timed poses of one fixed skeleton into AnimationClip JSON. Poses are put together with
 * chained setters and can be reflected to the other side of the body. BuildClip collects the
 * angles and hip offsets of the keys into one channel per axis, then reads them back through a
 * spline at evenly spaced times. Rig() supplies the rest positions and the paths that tracks
 * address, so a bone name in a pose has an effect only if it matches one there. Keys must come in
 * ascending time, since the spline searches them in order.
 */
#include "tools/skaterbuilder/SkaterRig.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "tools/stagebuilder/DocumentText.h"
#include "tools/stagebuilder/Records.h"

namespace skatertool {
namespace {

using engine::Json;

// Dense enough that no step between samples turns a bone by more than about 80 degrees, which
// keeps the engine's shortest-way slerp on the turn the clip means.
constexpr float kSampleRate = 24.0f;

// Swaps the _L and _R endings, so Arm_L becomes Arm_R; a name with neither, such as Hips, comes
// back unchanged and mirrors onto itself.
std::string MirrorName(const std::string& bone) {
  const size_t n = bone.size();
  if (n > 2 && bone.compare(n - 2, 2, "_L") == 0) return bone.substr(0, n - 2) + "_R";
  if (n > 2 && bone.compare(n - 2, 2, "_R") == 0) return bone.substr(0, n - 2) + "_L";
  return bone;
}

// Reflection in the plane x = 0 keeps the pitch about x and reverses the turns about y and z;
// applying it twice gives the angles back.
glm::vec3 MirrorAngles(const glm::vec3& a) {
  return {a.x, -a.y, -a.z};
}

// Catmull-Rom through the keys of one channel, so the angle's speed runs on through a key
// instead of stopping at each: a spin keyed every half turn turns evenly.
float Spline(const std::vector<float>& times, const std::vector<float>& values, float t, bool loop,
             float length) {
  const size_t n = times.size();
  if (n == 1) return values[0];
  if (t <= times.front()) return values.front();
  if (t >= times.back()) return values.back();
  // Ends with times[i] < t <= times[i + 1]; the clamps above keep i + 1 in range and h above zero.
  size_t i = 0;
  while (i + 1 < n && times[i + 1] < t)
    ++i;
  const float t0 = times[i], t1 = times[i + 1];
  const float p0 = values[i], p1 = values[i + 1];
  auto tangent = [&](size_t k) {
    if (k == 0 || k + 1 == n) {
      // A looping clip's ends meet: its first and last keys share one slope.
      if (loop && n > 2) {
        // The key before the first is the last but one, moved back by one clip length and by the
        // loop's total change. Values 0, 180, 360 at 0, 0.5 and 1 s put it at -180 and -0.5 s, so
        // the slope is 360 per second, the same as at the middle key.
        const float before = values[n - 2] - (values[n - 1] - values[0]);
        const float tBefore = times[n - 2] - length;
        return (values[1] - before) / (times[1] - tBefore);
      }
      // A flat slope eases the motion in and out at the ends of a clip that plays once, or of one
      // with just two keys.
      return 0.0f;
    }
    return (values[k + 1] - values[k - 1]) / (times[k + 1] - times[k - 1]);
  };
  const float h = t1 - t0;
  const float s = (t - t0) / h;
  const float s2 = s * s, s3 = s2 * s;
  // Cubic Hermite blend: the slopes are per second while s runs from 0 to 1, hence the factor h.
  return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * h * tangent(i) + (-2 * s3 + 3 * s2) * p1 +
         (s3 - s2) * h * tangent(i + 1);
}

Json Vec(const glm::vec3& v) {
  return stagetool::Vec(v);
}

Json Angles(const glm::vec3& degrees) {
  auto tenth = [](float v) { return std::round(v * 10.0f) / 10.0f; };
  return Json{{"euler", Json::array({tenth(degrees.x), tenth(degrees.y), tenth(degrees.z)})}};
}

}  // namespace

const std::vector<Bone>& Rig() {
  static const std::vector<Bone> rig = [] {
    std::vector<Bone> bones;
    auto add = [&](const std::string& name, const std::string& parent, glm::vec3 position) {
      // The parent has to be in the list already, because its path is extended here: Hand_L
      // becomes Hips/Spine/Chest/Arm_L/Forearm_L/Hand_L.
      std::string path = name;
      for (const Bone& b : bones)
        if (b.name == parent) path = b.path + "/" + name;
      bones.push_back({name, path, position});
    };
    // Positions are relative to the parent, so a resting foot is at height 0.98 - 0.02 - 0.44 -
    // 0.42 = 0.10.
    add("Hips", "", {0.0f, 0.98f, 0.0f});
    add("Spine", "Hips", {0.0f, 0.08f, 0.0f});
    add("Chest", "Spine", {0.0f, 0.26f, 0.0f});
    add("Head", "Chest", {0.0f, 0.26f, 0.0f});
    for (const char* side : {"_L", "_R"}) {
      const float x = std::string(side) == "_L" ? -1.0f : 1.0f;
      add(std::string("Arm") + side, "Chest", {0.19f * x, 0.14f, 0.0f});
      add(std::string("Forearm") + side, std::string("Arm") + side, {0.0f, -0.27f, 0.0f});
      add(std::string("Hand") + side, std::string("Forearm") + side, {0.0f, -0.27f, 0.0f});
    }
    for (const char* side : {"_L", "_R"}) {
      const float x = std::string(side) == "_L" ? -1.0f : 1.0f;
      add(std::string("Thigh") + side, "Hips", {0.09f * x, -0.02f, 0.0f});
      add(std::string("Shin") + side, std::string("Thigh") + side, {0.0f, -0.44f, 0.0f});
      add(std::string("Foot") + side, std::string("Shin") + side, {0.0f, -0.42f, 0.0f});
    }
    return bones;
  }();
  return rig;
}

Pose& Pose::Set(const std::string& bone, const glm::vec3& degrees) {
  angles[bone] = degrees;
  return *this;
}

Pose& Pose::Lift(float y) {
  hipsOffset.y = y;
  return *this;
}

// Replaces all three components, so an earlier Lift is lost, whereas a Lift after a Shift changes
// only the height.
Pose& Pose::Shift(const glm::vec3& offset) {
  hipsOffset = offset;
  return *this;
}

Pose& Pose::Both(const std::string& side, const glm::vec3& degrees) {
  angles[side + "_L"] = degrees;
  angles[side + "_R"] = MirrorAngles(degrees);
  return *this;
}

Pose& Pose::Add(const std::string& bone, const glm::vec3& degrees) {
  angles[bone] += degrees;
  return *this;
}

Pose Mirror(const Pose& pose) {
  Pose mirrored;
  for (const auto& [bone, a] : pose.angles)
    mirrored.angles[MirrorName(bone)] = MirrorAngles(a);
  mirrored.hipsOffset = {-pose.hipsOffset.x, pose.hipsOffset.y, pose.hipsOffset.z};
  return mirrored;
}

Json BuildClip(const ClipDescription& clip) {
  std::set<std::string> animated;
  bool hipsMove = false;
  for (const PoseKey& key : clip.keys) {
    for (const auto& [bone, a] : key.pose.angles)
      animated.insert(bone);
    hipsMove = hipsMove || key.pose.hipsOffset != glm::vec3(0.0f);
  }
  std::vector<float> times;
  for (const PoseKey& key : clip.keys)
    times.push_back(key.time);
  // At least one step, however short the clip; 1.5 s gives 36 steps and so 37 keys, both ends
  // included.
  const int samples = std::max(1, static_cast<int>(std::ceil(clip.length * kSampleRate)));

  Json tracks = Json::array();
  for (const Bone& bone : Rig()) {
    const bool turns = animated.count(bone.name) > 0;
    const bool moves = bone.name == "Hips" && hipsMove;
    if (!turns && !moves) continue;
    std::vector<float> channel[6];
    for (const PoseKey& key : clip.keys) {
      const auto found = key.pose.angles.find(bone.name);
      // A bone that some other key turns but this one leaves out goes to zero here instead of
      // holding its previous angle.
      const glm::vec3 a = found == key.pose.angles.end() ? glm::vec3(0.0f) : found->second;
      // Keyed positions include the rest position: hips lowered by 0.3 are written at height 0.68.
      const glm::vec3 p = bone.position + key.pose.hipsOffset;
      for (int c = 0; c < 3; ++c) {
        channel[c].push_back(a[c]);
        channel[3 + c].push_back(p[c]);
      }
    }
    auto constant = [&](int first) {
      for (int c = first; c < first + 3; ++c)
        for (float v : channel[c])
          if (std::abs(v - channel[c][0]) > 1e-4f) return false;
      return true;
    };
    auto sample = [&](int first, float t) {
      glm::vec3 v;
      for (int c = 0; c < 3; ++c)
        v[c] = Spline(times, channel[first + c], t, clip.loop, clip.length);
      return v;
    };
    Json track = {{"path", bone.path}};
    auto keys = [&](int first, bool angles) {
      Json list = Json::array();
      // A channel group that stays within the tolerance at every key needs just one key, at time
      // 0.
      const int count = constant(first) ? 0 : samples;
      for (int i = 0; i <= count; ++i) {
        const float t = count == 0 ? 0.0f : clip.length * static_cast<float>(i) / count;
        const glm::vec3 v = sample(first, t);
        list.push_back({{"time", stagetool::Round(t)}, {"value", angles ? Angles(v) : Vec(v)}});
      }
      return list;
    };
    if (moves) track["positions"] = keys(3, false);
    if (turns) track["rotations"] = keys(0, true);
    tracks.push_back(std::move(track));
  }
  Json events = Json::array();
  for (const ClipEvent& e : clip.events) {
    events.push_back({{"time", stagetool::Round(e.time)},
                      {"function", "ExecuteAnimEvent"},
                      {"intParameter", e.index}});
  }
  Json fields = {{"length", clip.length}, {"tracks", std::move(tracks)}};
  if (!events.empty()) fields["events"] = std::move(events);
  return {{"type", "AnimationClip"}, {"fields", std::move(fields)}};
}

std::string TrickClip(const std::string& trigger) {
  return "Trick " + trigger;
}

}  // namespace skatertool
