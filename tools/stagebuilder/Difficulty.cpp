#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/tween/CatmullRomPath.h"
#include "tools/stagebuilder/StageBuilder.h"

namespace stagetool {
namespace {

// As the skaters go: top speed down a track, one tween position each five seconds round a rink.
constexpr float kTrackSpeed = 20.0f;
constexpr float kSecondsPerTweenPosition = 5.0f;
constexpr int kPathResolution = 20;

// A track's obstacles at its gap; a rest is a longer breath, so it eases the one after it.
float TrackScore(const StageDescription& stage) {
  float score = 0.0f;
  float since = stage.obstacleStart;
  int previous = -1;
  for (const ObstacleEntry& entry : stage.obstacles) {
    if (entry.rest) {
      since += stage.obstacleGap;
      previous = -1;
      continue;
    }
    // Obstacles met per second, scaled so a gap of 32 units counts one a piece.
    const float pace = std::clamp(32.0f / since, 0.3f, 2.0f) * (kTrackSpeed / 20.0f);
    score += pace;
    if (previous >= 0 && previous != static_cast<int>(entry.move)) score += 0.5f;
    if (entry.couples) score += 1.0f;
    if (entry.solo) score += 0.3f;
    previous = static_cast<int>(entry.move);
    since = stage.obstacleGap;
  }
  return score;
}

float RinkScore(const StageDescription& stage) {
  const std::vector<glm::vec3> points = RinkPathPoints(stage);
  const engine::tween::CatmullRomPath path(points, kPathResolution);
  const float length = path.Length();
  const float speed =
      length / (static_cast<float>(stage.tweenPositions) * kSecondsPerTweenPosition);
  // Obstacles per second, twice over: the skater's speed round the lap against the gap.
  const float count = static_cast<float>(stage.obstacles.size());
  float score = 2.0f * count * speed / stage.obstacleGap;
  // The bends: the tightest one, and how much the lap turns beyond the one turn an oval makes.
  float turning = 0.0f;
  float tightest = 1e9f;
  const float step = 1.0f;
  for (float s = 0.0f; s < length; s += step) {
    const glm::vec3 a = path.PointAtDistance(s - step + length);
    const glm::vec3 b = path.PointAtDistance(s);
    const glm::vec3 c = path.PointAtDistance(s + step);
    const float h1 = std::atan2(b.x - a.x, b.z - a.z);
    const float h2 = std::atan2(c.x - b.x, c.z - b.z);
    float turn = h2 - h1;
    while (turn > glm::pi<float>())
      turn -= glm::two_pi<float>();
    while (turn < -glm::pi<float>())
      turn += glm::two_pi<float>();
    turning += std::abs(turn);
    if (std::abs(turn) > 1e-5f) tightest = std::min(tightest, step / std::abs(turn));
  }
  score += 30.0f / tightest;
  score += 8.0f * std::max(turning / glm::two_pi<float>() - 1.0f, 0.0f);
  return score;
}

}  // namespace

float DifficultyScore(const StageDescription& stage) {
  return stage.kind == StageKind::Rink ? RinkScore(stage) : TrackScore(stage);
}

}  // namespace stagetool
