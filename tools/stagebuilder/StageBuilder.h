#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/serial/Json.h"
#include "tools/stagebuilder/Look.h"
#include "tools/stagebuilder/StageDescription.h"

namespace engine::tween {
class CatmullRomPath;
}

namespace stagetool {

// An obstacle's start zone: how far before its body a rink's stands along the skater's way, and its
// box (as tall as the skater, with room either side of the line).
inline constexpr float kRinkStartZone = 6.0f;
inline constexpr glm::vec3 kStartZoneSize{2.6f, 2.0f, 0.6f};
// A rink's first obstacle stands this share of the lap from the spawn point, the rest a gap
// apart; the seventh ends the level.
inline constexpr float kRinkFirstObstacleShare = 0.13f;
inline constexpr int kRinkObstaclesMet = 7;

// Where a rink obstacle standing `obstacleAt` along the path has its start zone, in the
// obstacle's own frame: on the path a zone's distance earlier, facing along it there, so that
// on a tight bend the zone still lies across the skater's way.
struct RinkZonePose {
  glm::vec3 local{0.0f};
  float yaw = 0.0f;  // degrees about +Y, against the obstacle's own
};
RinkZonePose RinkZone(const engine::tween::CatmullRomPath& path, float obstacleAt);

// The points the skater's path tween goes through round a rink: the spawn point first.
std::vector<glm::vec3> RinkPathPoints(const StageDescription& stage);

// The least distance along a track from a couples obstacle to the next one at a skater's speed:
// the throw made at the first has landed, with time to spare, before the next start zone.
float ThrowSpacing(float speed);

// How hard a stage is to play well, from what its description asks: obstacles met per second
// and how many, changes of move from one to the next, couples throws and lone partner-lane
// obstacles on a track, and on a rink how tight and how many its bends are. Comparable within
// a kind only.
float DifficultyScore(const StageDescription& stage);

// Where stage templates of each kind live under Resources, and the Resources path of one.
std::string StageFolder(StageKind kind);
std::string StagePath(const StageDescription& stage);

// The stage template a description makes: Stage, StageBG and LightingChanger at the root, and
// under it the spawn point, ice, obstacles, gems, couples and camera triggers, onboarding
// volumes, finish line, end points and scenery. The same description always gives the same
// document.
engine::Json BuildStage(const StageDescription& stage, const Look& look);

}  // namespace stagetool
