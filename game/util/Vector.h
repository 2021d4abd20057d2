#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace QuillLibrary {

// Copies of 2- and 3-component vectors with one component changed, re-packing, distances and
// points on a circle.
class Vector {
 public:
  static glm::vec2 WithX(glm::vec2 v, float x) { return {x, v.y}; }
  static glm::vec2 WithY(glm::vec2 v, float y) { return {v.x, y}; }
  static glm::vec3 WithX(glm::vec3 v, float x) { return {x, v.y, v.z}; }
  static glm::vec3 WithY(glm::vec3 v, float y) { return {v.x, y, v.z}; }
  static glm::vec3 WithZ(glm::vec3 v, float z) { return {v.x, v.y, z}; }

  static glm::vec2 AddToX(glm::vec2 v, float amount) { return {v.x + amount, v.y}; }
  static glm::vec2 AddToY(glm::vec2 v, float amount) { return {v.x, v.y + amount}; }
  static glm::vec3 AddToX(glm::vec3 v, float amount) { return {v.x + amount, v.y, v.z}; }
  static glm::vec3 AddToY(glm::vec3 v, float amount) { return {v.x, v.y + amount, v.z}; }
  static glm::vec3 AddToZ(glm::vec3 v, float amount) { return {v.x, v.y, v.z + amount}; }

  static glm::vec2 SubFromX(glm::vec2 v, float amount) { return {v.x - amount, v.y}; }
  static glm::vec2 SubFromY(glm::vec2 v, float amount) { return {v.x, v.y - amount}; }
  static glm::vec3 SubFromX(glm::vec3 v, float amount) { return {v.x - amount, v.y, v.z}; }
  static glm::vec3 SubFromY(glm::vec3 v, float amount) { return {v.x, v.y - amount, v.z}; }
  static glm::vec3 SubFromZ(glm::vec3 v, float amount) { return {v.x, v.y, v.z - amount}; }

  static glm::vec2 ScaleX(glm::vec2 v, float factor) { return {v.x * factor, v.y}; }
  static glm::vec2 ScaleY(glm::vec2 v, float factor) { return {v.x, v.y * factor}; }
  static glm::vec3 ScaleX(glm::vec3 v, float factor) { return {v.x * factor, v.y, v.z}; }
  static glm::vec3 ScaleY(glm::vec3 v, float factor) { return {v.x, v.y * factor, v.z}; }
  static glm::vec3 ScaleZ(glm::vec3 v, float factor) { return {v.x, v.y, v.z * factor}; }

  static glm::vec3 ToVector3XY(glm::vec2 v) { return {v.x, v.y, 0.0f}; }
  static glm::vec3 ToVector3XZ(glm::vec2 v) { return {v.x, 0.0f, v.y}; }
  static glm::vec2 ToVector2XY(glm::vec3 v) { return {v.x, v.y}; }
  static glm::vec2 ToVector2XZ(glm::vec3 v) { return {v.x, v.z}; }
  static glm::vec2 ToVector2YZ(glm::vec3 v) { return {v.y, v.z}; }

  static float DistanceTo(glm::vec2 from, glm::vec2 to);
  static float DistanceTo(glm::vec3 from, glm::vec3 to);
  static float DistSqr(glm::vec2 from, glm::vec2 to);
  static float DistSqr(glm::vec3 from, glm::vec3 to);
  // Zero when the two points coincide, rather than a vector of NaNs.
  static glm::vec2 DirectionTo(glm::vec2 origin, glm::vec2 target);
  static glm::vec3 DirectionTo(glm::vec3 origin, glm::vec3 target);

  // `segments` points on a horizontal circle about the origin, point k at offsetAngle +
  // k * 360 / segments degrees, measured from +z towards +x. No points for segments <= 0.
  static std::vector<glm::vec3> CirclePointsList(int segments, float radius, float offsetAngle);
  static std::vector<glm::vec3> CirclePointsArray(int segments, float radius, float offsetAngle);
};

}  // namespace QuillLibrary
