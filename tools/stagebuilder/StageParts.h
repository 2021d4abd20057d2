#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "tools/stagebuilder/Look.h"
#include "tools/stagebuilder/Records.h"
#include "tools/stagebuilder/StageDescription.h"

// Pieces shared by the track and rink builders.
namespace stagetool::parts {

inline constexpr const char* kModels = "Levels/Models/";
inline constexpr const char* kMaterials = "Levels/Materials/";
inline constexpr const char* kEffects = "Levels/Effects/";

// A small generator of its own, so generated scenery is the same on every machine and library.
class Dice {
 public:
  explicit Dice(const std::string& seed);
  float Value();  // [0, 1)
  float Range(float min, float max) { return min + (max - min) * Value(); }

 private:
  uint64_t state_;
};

// What the stage root needs to know about the dressing: the ids StageBG gets.
struct Scenery {
  std::vector<std::string> buildings;
  std::vector<std::string> quads;
};

std::string Number2(int n);  // "07"
std::string MoveName(Move move);

// The stage root: Stage with the fields every stage sets and `fields` (the kind's own), StageBG,
// LightingChanger and the sun it tints. End points are "end1", "end2", …; the spawn point
// "spawn", the finish line "finish".
Record StageRoot(const StageDescription& stage, const Look& look, const Scenery& scenery,
                 const Json& fields);

// The sun the LightingChanger tints, at the stage root.
Record Sun(const Look& look);
Json StageBgComponent(const Scenery& scenery, const std::string& environment);
Json LightingComponent(const Look& look, const std::string& environment);

// Landing pads in a row from `first` along `step`, labelled x1, x2, …; ids "end1", "end2", ….
Record EndPoints(int count, const glm::vec3& first, const glm::vec3& step, float yaw);

// Gems: one pickup at a place.
Record Gem(const std::string& name, const glm::vec3& at);
// Melons on stands beside an obstacle, in its own space.
void AddMelons(Record& obstacle, int count);

// The band round the playing area where scenery stands: a point of its inner edge and the
// outward direction there, for u in [0, 1), and its length for the counts per 100 units.
struct Ground {
  std::function<glm::vec3(float)> edge;
  std::function<glm::vec3(float)> outward;
  float length = 100.0f;
};
Record Backdrop(const Look& look, const Ground& ground, Dice& dice, Scenery& scenery);

}  // namespace stagetool::parts
