#pragma once

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/serial/Json.h"

namespace skatertool {

// One bone of the skater rig every character shares, so that one set of clips moves them all.
struct Bone {
  std::string name;
  std::string path;  // below the animated model object, as clips address it
  glm::vec3 position{0.0f};
};

// Parent before child, depth first.
const std::vector<Bone>& Rig();

// The rig's bones by name, with their local joint angles in degrees (x pitch, y yaw, z roll) and
// the hips' lift from their rest height. Bones left out keep their rest pose.
struct Pose {
  std::map<std::string, glm::vec3> angles;
  glm::vec3 hipsOffset{0.0f};

  Pose& Set(const std::string& bone, const glm::vec3& degrees);
  Pose& Lift(float y);
  Pose& Shift(const glm::vec3& offset);
  // Both sides at once: the left side gets the angles, the right side the mirror (y and z
  // negated), since the rig is symmetric about x = 0.
  Pose& Both(const std::string& side, const glm::vec3& degrees);
  // Adds to what is set (turns, leans), from zero where nothing is.
  Pose& Add(const std::string& bone, const glm::vec3& degrees);
};

// A pose that is the same on the other side of the body.
Pose Mirror(const Pose& pose);

struct PoseKey {
  float time = 0.0f;
  Pose pose;
};

struct ClipEvent {
  float time = 0.0f;
  int index = 0;
};

// What the clips call ExecuteAnimEvent with, so the player's wired events can tell the moments
// apart: a take-off, a landing on the ice, the entry of a spin and the drop of a crouch.
enum AnimEventIndex { kTakeOff = 0, kLanding = 1, kSpinEntry = 2, kCrouchDrop = 3 };

struct ClipDescription {
  std::string name;  // also the file name below Animation/Skaters
  float length = 1.0f;
  bool loop = true;
  std::vector<PoseKey> keys;
  std::vector<ClipEvent> events;
};

// Angles are eased between keys in angle space, so a spin's turns survive: the clip is then
// sampled at a fixed rate into the rotation keys the engine slerps between.
engine::Json BuildClip(const ClipDescription& clip);

// Every clip the skater controllers play: the skating stroke (upright and low), backwards
// skating, idles, falls, the finish, and one clip per trick of the tricks catalogue.
std::vector<ClipDescription> SkaterClips();

// The clip name of a trick's animator trigger.
std::string TrickClip(const std::string& trigger);

}  // namespace skatertool
