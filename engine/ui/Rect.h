#pragma once

#include <algorithm>
#include <glm/glm.hpp>

namespace engine::ui {

// An axis-aligned rectangle: its lower-left corner and its size, y up.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  static Rect MinMax(glm::vec2 min, glm::vec2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }
  glm::vec2 Min() const { return {x, y}; }
  glm::vec2 Max() const { return {x + width, y + height}; }
  glm::vec2 Size() const { return {width, height}; }
  glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(glm::vec2 point) const {
    return point.x >= x && point.y >= y && point.x <= x + width && point.y <= y + height;
  }
  bool Overlaps(const Rect& other) const {
    return other.x < x + width && other.x + other.width > x && other.y < y + height &&
           other.y + other.height > y;
  }
  Rect Intersect(const Rect& other) const {
    const glm::vec2 low(std::max(x, other.x), std::max(y, other.y));
    const glm::vec2 high(std::min(x + width, other.x + other.width),
                         std::min(y + height, other.y + other.height));
    return MinMax(low, glm::max(low, high));
  }
  // The smallest rectangle holding both.
  Rect Union(const Rect& other) const {
    return MinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
  }
  bool operator==(const Rect&) const = default;
};

// Where content sits inside a box: upper, middle or lower row, left, centre or right column.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// 0, 0.5 or 1 across; 1, 0.5 or 0 down (1 is the top edge).
inline glm::vec2 AnchorFraction(TextAnchor anchor) {
  const int index = static_cast<int>(anchor);
  return {static_cast<float>(index % 3) * 0.5f, 1.0f - static_cast<float>(index / 3) * 0.5f};
}

}  // namespace engine::ui
