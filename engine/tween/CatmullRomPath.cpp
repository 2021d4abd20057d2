/*
 * Turns a list of points into a closed smooth loop that can be walked by distance. The constructor
 * samples the spline and stores running chord lengths, so distances are approximate and improve
 * with resolution. Lookups by distance search that table, then evaluate the spline itself.
 */
#include "engine/tween/CatmullRomPath.h"

#include <algorithm>
#include <cmath>

namespace engine::tween {

CatmullRomPath::CatmullRomPath(std::vector<glm::vec3> points, int resolution)
    : points_(std::move(points)), resolution_(std::max(resolution, 1)) {
  // Keeps points_ non-empty, which the modulo arithmetic and front() elsewhere rely on.
  if (points_.empty()) points_.emplace_back(0.0f);
  lengths_.push_back(0.0f);
  if (points_.size() < 2) return;
  glm::vec3 previous = points_.front();
  // The last segment joins the final point back to the first, so n points give n * resolution_ + 1
  // entries.
  for (size_t segment = 0; segment < points_.size(); ++segment) {
    for (int step = 1; step <= resolution_; ++step) {
      const glm::vec3 sample =
          Evaluate(segment, static_cast<float>(step) / static_cast<float>(resolution_));
      lengths_.push_back(lengths_.back() + glm::length(sample - previous));
      previous = sample;
    }
  }
}

glm::vec3 CatmullRomPath::Evaluate(size_t segment, float t) const {
  const size_t n = points_.size();
  // Adding n first keeps the unsigned index from wrapping below zero at segment 0.
  const glm::vec3& p0 = points_[(segment + n - 1) % n];
  const glm::vec3& p1 = points_[segment % n];
  const glm::vec3& p2 = points_[(segment + 1) % n];
  const glm::vec3& p3 = points_[(segment + 2) % n];
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

float CatmullRomPath::DistanceAtPoint(size_t index) const {
  const size_t sample = (index % points_.size()) * static_cast<size_t>(resolution_);
  return sample < lengths_.size() ? lengths_[sample] : 0.0f;
}

glm::vec3 CatmullRomPath::PointAtDistance(float distance) const {
  const float length = Length();
  if (length <= 0.0f) return points_.front();
  float d = std::fmod(distance, length);
  // fmod keeps the sign of distance: with length 10, -3 becomes 7.
  if (d < 0.0f) d += length;
  // The sample span holding d, then the spline parameter in proportion within it; evaluating
  // the spline (rather than the chord) keeps the path passing exactly through its points.
  const auto after = std::upper_bound(lengths_.begin(), lengths_.end(), d);
  // The clamp covers d rounding up to length, where upper_bound returns end().
  const size_t span =
      std::min(static_cast<size_t>(after - lengths_.begin()), lengths_.size() - 1) - 1;
  const float spanLength = lengths_[span + 1] - lengths_[span];
  const float within = spanLength > 0.0f ? (d - lengths_[span]) / spanLength : 0.0f;
  // With resolution_ 10, span 23 is segment 2, step 3.
  const size_t segment = span / static_cast<size_t>(resolution_);
  const float step = static_cast<float>(span % static_cast<size_t>(resolution_));
  return Evaluate(segment, (step + within) / static_cast<float>(resolution_));
}

}  // namespace engine::tween
