/*
 * Computes distances, directions and circle points for 2- and 3-component vectors, without keeping
 * any state. The two DirectionTo overloads share one template, so the handling of coinciding
 * points is the same for both.
 */
#include "game/util/Vector.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace QuillLibrary {
namespace {

template <typename V>
V Direction(V origin, V target) {
  const V offset = target - origin;
  const float length = glm::length(offset);
  return length > 0.0f ? offset / length : V(0.0f);
}

}  // namespace

float Vector::DistanceTo(glm::vec2 from, glm::vec2 to) {
  return glm::distance(from, to);
}

float Vector::DistanceTo(glm::vec3 from, glm::vec3 to) {
  return glm::distance(from, to);
}

// Saves the square root, which is enough for comparing distances: (0, 0) to (3, 4) gives 25, to be
// compared with a squared limit.
float Vector::DistSqr(glm::vec2 from, glm::vec2 to) {
  const glm::vec2 offset = to - from;
  return glm::dot(offset, offset);
}

float Vector::DistSqr(glm::vec3 from, glm::vec3 to) {
  const glm::vec3 offset = to - from;
  return glm::dot(offset, offset);
}

glm::vec2 Vector::DirectionTo(glm::vec2 origin, glm::vec2 target) {
  return Direction(origin, target);
}

glm::vec3 Vector::DirectionTo(glm::vec3 origin, glm::vec3 target) {
  return Direction(origin, target);
}

std::vector<glm::vec3> Vector::CirclePointsList(int segments, float radius, float offsetAngle) {
  std::vector<glm::vec3> points;
  if (segments <= 0) return points;
  points.reserve(static_cast<size_t>(segments));
  const float step = 360.0f / static_cast<float>(segments);
  for (int k = 0; k < segments; ++k) {
    // Sine on x and cosine on z put angle 0 on +z. Four segments of radius 2 without offset give
    // about (0, 0, 2), (2, 0, 0), (0, 0, -2) and (-2, 0, 0); the first point is not repeated to
    // close the loop.
    const float angle = glm::radians(offsetAngle + static_cast<float>(k) * step);
    points.emplace_back(std::sin(angle) * radius, 0.0f, std::cos(angle) * radius);
  }
  return points;
}

std::vector<glm::vec3> Vector::CirclePointsArray(int segments, float radius, float offsetAngle) {
  return CirclePointsList(segments, radius, offsetAngle);
}

}  // namespace QuillLibrary
