#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/serial/Color.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace engine::ui {

enum class ShapeKind {
  RoundedRect,     // rect, radius
  Circle,          // center, radius
  Ring,            // center, radius (outer), thickness
  Polygon,         // points, radius rounds its corners
  RegularPolygon,  // center, radius, count sides, rotation
  Star,            // center, radius, innerRadius, count points, rotation
  Line,            // points as a polyline, thickness, round ends
  CutStone,        // a faceted cut stone filling rect: facets shaded from color
  Arrow,           // rect, pointing along rotation (0 = right)
  Check,           // a check mark in rect, thickness
  Cross,           // an X in rect, thickness
  Padlock,         // rect
  Hand,            // a hand pointing up, in rect
  Play,            // a rounded triangle pointing right, in rect
  Back,            // a chevron pointing left, in rect, thickness
  Stripes,         // rect split into bands of colors; vertical bands when vertical
  FlagCross,       // bars of thickness across rect, crossing at center
  Saltire,         // diagonal bars of thickness corner to corner of rect
};

// One layer of a vector sprite, in the sprite's pixels with the origin at the lower left.
// Layers paint in order, each over the ones before; edges are anti-aliased from the exact
// distance to the shape. Fields a kind does not use are ignored.
struct VectorShape {
  ShapeKind shape = ShapeKind::RoundedRect;
  Color color;
  glm::vec4 rect{0.0f, 0.0f, 64.0f, 64.0f};  // x, y, width, height
  glm::vec2 center{32.0f, 32.0f};
  float radius = 0.0f;
  float innerRadius = 0.0f;
  float thickness = 0.0f;
  float rotation = 0.0f;  // degrees, counter-clockwise
  int count = 5;
  bool vertical = false;
  std::vector<glm::vec2> points;
  std::vector<Color> colors;
  // An outline of this width painted around the shape, under it.
  float stroke = 0.0f;
  Color strokeColor{0.0f, 0.0f, 0.0f, 1.0f};

  // From color at the top to this at the bottom; without one the fill is flat.
  const Color& BottomColor() const { return hasBottom_ ? bottom_ : color; }
  void SetBottomColor(const Color& bottom) {
    bottom_ = bottom;
    hasBottom_ = true;
  }

  static void Describe(TypeBuilder<VectorShape>& type);

 private:
  Color bottom_;
  bool hasBottom_ = false;
};

}  // namespace engine::ui
