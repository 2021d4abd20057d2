#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

namespace engine::tween {

// A closed uniform Catmull-Rom spline through the given points (back to the first), measured
// by sampling each segment `resolution` times, so it can be travelled by distance: equal
// distances take equal time whatever the spacing of the points.
class CatmullRomPath {
 public:
  CatmullRomPath(std::vector<glm::vec3> points, int resolution);

  float Length() const { return lengths_.back(); }
  size_t PointCount() const { return points_.size(); }
  // Distance along the path at which it passes through point i.
  float DistanceAtPoint(size_t index) const;
  // Wraps round: distances beyond the length start the next lap.
  glm::vec3 PointAtDistance(float distance) const;
  // On the spline itself: segment i runs from point i to point i + 1 as t goes from 0 to 1.
  glm::vec3 Evaluate(size_t segment, float t) const;

 private:
  std::vector<glm::vec3> points_;
  int resolution_;
  std::vector<float> lengths_;  // at each sample, from the start
};

}  // namespace engine::tween
