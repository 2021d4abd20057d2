#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/VectorShape.h"

namespace engine::ui {

struct PaintLayer;

// Rasterises vector shapes into premultiplied RGBA pixels (rows from the bottom). Coverage of
// each pixel comes from the signed distance of its centre to the shape, which anti-aliases
// every edge by exactly one pixel whatever the size the sprite is drawn at.
class SpritePainter {
 public:
  SpritePainter(int width, int height);

  void Paint(const VectorShape& shape);
  // Rounds the corners of the whole picture (flags, cards).
  void RoundCorners(float radius);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Premultiplied RGBA8.
  std::vector<uint8_t> Pixels() const;
  // Straight colour of one pixel, for checks.
  Color At(int x, int y) const;

  // Signed distances, negative inside, in the same units as the point.
  static float BoxDistance(glm::vec2 p, glm::vec2 center, glm::vec2 halfSize, float radius);
  static float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& points);
  static float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b);

 private:
  using Layer = PaintLayer;
  void Fill(const Layer& layer);
  void Expand(const VectorShape& shape, std::vector<Layer>& layers) const;

  int width_;
  int height_;
  std::vector<glm::vec4> pixels_;  // premultiplied
};

}  // namespace engine::ui
