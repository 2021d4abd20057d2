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

// What a rink asks of the player up to its seventh obstacle, where the level ends: the later
// ones stand on the ice but are never met.
float RinkScore(const StageDescription& stage) {
  const std::vector<glm::vec3> points = RinkPathPoints(stage);
  const engine::tween::CatmullRomPath path(points, kPathResolution);
  const float length = path.Length();
  const float speed =
      length / (static_cast<float>(stage.tweenPositions) * kSecondsPerTweenPosition);
  const size_t met = std::min(stage.obstacles.size(), static_cast<size_t>(kRinkObstaclesMet));
  // Obstacles per second, twice over: the skater's speed round the lap against the gap.
  float score = 2.0f * static_cast<float>(met) * speed / stage.obstacleGap;
  // A change of move from one obstacle to the next asks more of the thumb, as on a track.
  for (size_t i = 1; i < met; ++i) {
    if (stage.obstacles[i].move != stage.obstacles[i - 1].move) score += 0.5f;
  }
  // The bends on the way to the last obstacle met: the tightest one, and how much the way turns
  // beyond what an oval turns over the same stretch.
  const float stretch = met == 0
                            ? 0.0f
                            : std::min(length, length * kRinkFirstObstacleShare +
                                                   stage.obstacleGap * static_cast<float>(met - 1));
  float turning = 0.0f;
  float tightest = 1e9f;
  const float step = 1.0f;
  for (float s = 0.0f; s < stretch; s += step) {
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
  score +=
      8.0f *
      std::max((turning - glm::two_pi<float>() * stretch / length) / glm::two_pi<float>(), 0.0f);
  return score;
}

}  // namespace

float DifficultyScore(const StageDescription& stage) {
  return stage.kind == StageKind::Rink ? RinkScore(stage) : TrackScore(stage);
}

}  // namespace stagetool
