/*
 * Moves a Transform round a closed spline and can turn it to face along the way. Startup builds
 * the path, so it has to run before Render; TweenCore::EnsureStarted sees to that. Render then
 * turns eased time into a distance, and the distance into a position and rotation.
 */
#include "engine/tween/PathTween.h"

#include <glm/gtc/quaternion.hpp>

namespace engine::tween::detail {

PathTween::PathTween(Transform& target, std::vector<glm::vec3> points, float duration,
                     PathOptions options)
    : TweenCore(duration), target_(&target), points_(std::move(points)), options_(options) {}

bool PathTween::TargetsAlive() const {
  return TweenCore::TargetsAlive() && static_cast<bool>(target_);
}

void PathTween::Startup() {
  std::vector<glm::vec3> knots;
  knots.reserve(points_.size() + 1);
  // The current position becomes point 0, so the lap starts and ends where the object stands at
  // startup.
  knots.push_back(target_->position());
  knots.insert(knots.end(), points_.begin(), points_.end());
  path_.emplace(std::move(knots), options_.resolution);
}

void PathTween::Render(float local, int /*loop*/) {
  const float length = path_->Length();
  // The end of a lap is its start again; fmod inside the path would agree, but only to rounding.
  const float distance = local >= duration_ ? length : Fraction(local) * length;
  const glm::vec3 position =
      local >= duration_ ? path_->PointAtDistance(0.0f) : path_->PointAtDistance(distance);
  target_->SetPosition(position);
  if (options_.lookAhead <= 0.0f || length <= 0.0f) return;

  // The sum may pass the length and wrap: at distance 19 of 20, a lookAhead of 0.1 samples 1 into
  // the next lap.
  const glm::vec3 ahead = path_->PointAtDistance(distance + options_.lookAhead * length) - position;
  // normalize would divide by almost zero here.
  if (glm::length(ahead) < 1e-6f) return;
  const glm::vec3 up =
      glm::length(options_.up) > 0.0f ? glm::normalize(options_.up) : glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 direction = glm::normalize(ahead);
  // Looking straight along up leaves the roll undefined; keep the last rotation then.
  if (glm::length(glm::cross(direction, up)) < 1e-6f) return;
  glm::quat rotation = glm::quatLookAtLH(direction, up);
  const glm::vec3 forward = glm::length(options_.forward) > 0.0f ? glm::normalize(options_.forward)
                                                                 : glm::vec3(0.0f, 0.0f, 1.0f);
  if (glm::length(glm::cross(forward, up)) > 1e-6f) {
    // The inverse first brings the object's forward axis onto +Z, which the look rotation then
    // turns onto the direction of travel.
    rotation = rotation * glm::inverse(glm::quatLookAtLH(forward, up));
  }
  target_->SetRotation(rotation);
}

}  // namespace engine::tween::detail
