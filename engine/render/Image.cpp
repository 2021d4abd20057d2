/*
 * Reads single pixels out of RGBA8 data and saves whole images as PNG through stb_image_write.
 */
#include "engine/render/Image.h"

#include <algorithm>

#include "engine/core/Log.h"

// The one place the PNG writer is compiled; static so it cannot clash with another copy.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

glm::vec4 Image::At(int x, int y) const {
  if (Empty()) return glm::vec4(0.0f);
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  // Four bytes per pixel, row after row: in an image 10 wide, (3, 2) starts at byte 92.
  const size_t at =
      (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return glm::vec4(rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]) / 255.0f;
}

bool Image::WritePng(const std::string& path) const {
  // The size must match exactly, or the encoder could read past the end of rgba.
  if (Empty() || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("cannot write " + path + ": the image is empty");
    return false;
  }
  // The last argument is the row stride in bytes; rows are packed without padding.
  if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
    Log::Error("cannot write the image " + path);
    return false;
  }
  return true;
}

}  // namespace engine
