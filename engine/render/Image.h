#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

// RGBA8 pixels, rows from the top, as a screenshot or a PNG file has them.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool Empty() const { return width <= 0 || height <= 0; }
  // 0..1 per channel; y counts from the top.
  glm::vec4 At(int x, int y) const;
  // Writes a PNG; false after logging why not.
  bool WritePng(const std::string& path) const;
};

}  // namespace engine
