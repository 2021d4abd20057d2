/*
 * Holds an image as one array of four bytes per pixel, row after row, and fills it from PNG files
 * or in code. LoadFile decodes through LoadPng into a temporary texture and takes over its pixels
 * only on success. Pixel changes raise version_, so a user of the texture can compare Version() to
 * see that the image changed.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/serial/Resources.h"

// The one place the image reader is compiled; static so it cannot clash with another copy.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

// All bytes start at 255, so a new texture is opaque white, which White() relies on. pixels_ is
// sized from the raised width_ and height_, so those must stay declared before it.
Texture2D::Texture2D(int width, int height, std::string name)
    : Object(std::move(name)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255) {}

void Texture2D::SetPixel(int x, int y, const glm::vec4& color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // In an image 4 pixels wide, x = 1 and y = 2 start at byte (2 * 4 + 1) * 4 = 36. A channel of
  // 0.5 becomes 127.5 and is stored as 128.
  const size_t at =
      (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  for (int c = 0; c < 4; ++c) {
    pixels_[at + static_cast<size_t>(c)] =
        static_cast<uint8_t>(std::lround(std::clamp(color[c], 0.0f, 1.0f) * 255.0f));
  }
  ++version_;
}

glm::vec4 Texture2D::GetPixel(int x, int y) const {
  // Unlike SetPixel, a read outside the image gives the nearest edge pixel.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const size_t at =
      (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  return glm::vec4(pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]) / 255.0f;
}

void Texture2D::Fill(const glm::vec4& color) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x)
      SetPixel(x, y, color);
  }
}

bool Texture2D::LoadFile(const std::string& path) {
  std::filesystem::path file(path);
  if (file.is_relative()) file = Resources::Root() / file;
  auto loaded = LoadPng(file.string());
  if (!loaded) return false;
  width_ = loaded->width_;
  height_ = loaded->height_;
  pixels_ = std::move(loaded->pixels_);
  file_ = path;
  ++version_;
  return true;
}

std::shared_ptr<Texture2D> Texture2D::LoadPng(const std::string& path) {
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_set_flip_vertically_on_load(1);  // rows bottom-up, as texture coordinates run
  // The final 4 requests RGBA whatever the file holds, so the copy below can count four bytes per
  // pixel.
  stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (data == nullptr) {
    Log::Error("cannot read the image " + path + ": " + stbi_failure_reason());
    return nullptr;
  }
  auto texture = std::make_shared<Texture2D>(width, height, path);
  std::copy(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4,
            texture->pixels_.begin());
  stbi_image_free(data);
  return texture;
}

std::shared_ptr<Texture2D> Texture2D::SoftDisc(int size) {
  auto texture = std::make_shared<Texture2D>(size, size, "SoftDisc");
  texture->wrapMode = WrapMode::Clamp;
  const float half = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Pixel centres are scaled so that r is 0 in the middle and 1 at the rim. Halfway out, t =
      // 0.5 gives an alpha of 0.25 * 2 = 0.5; corners lie beyond 1 and stay transparent.
      const float dx = (static_cast<float>(x) + 0.5f - half) / half;
      const float dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Smooth all the way to the rim so overlapping particles never show a hard edge.
      const float t = std::clamp(1.0f - r, 0.0f, 1.0f);
      texture->SetPixel(x, y, glm::vec4(1.0f, 1.0f, 1.0f, t * t * (3.0f - 2.0f * t)));
    }
  }
  return texture;
}

std::shared_ptr<Texture2D> Texture2D::White() {
  // All callers share this one instance, so changing its pixels would show everywhere it is used.
  static const std::shared_ptr<Texture2D> white = std::make_shared<Texture2D>(1, 1, "White");
  return white;
}

}  // namespace engine
