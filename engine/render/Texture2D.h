#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

// An RGBA8 image for materials and particles, made in code or read from a PNG file.
class Texture2D final : public Object {
 public:
  Texture2D(int width = 1, int height = 1, std::string name = "Texture");

  // Replaces the pixels with a PNG file's; a relative path is below the Resources folder.
  // False (and nothing changes) after logging what is wrong with the file.
  bool LoadFile(const std::string& path);
  const std::string& File() const { return file_; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Colours are 0..1 per channel; out-of-range coordinates are ignored.
  void SetPixel(int x, int y, const glm::vec4& color);
  glm::vec4 GetPixel(int x, int y) const;
  void Fill(const glm::vec4& color);

  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Repeat;
  bool mipmaps = true;

  uint64_t Version() const { return version_; }
  // After changing many pixels through SetPixel, one bump is enough.
  void Apply() { ++version_; }

  // nullptr after logging what is wrong with the file.
  static std::shared_ptr<Texture2D> LoadPng(const std::string& path);
  // A white disc that fades to transparent at its rim: the default particle.
  static std::shared_ptr<Texture2D> SoftDisc(int size = 64);
  static std::shared_ptr<Texture2D> White();

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  std::string file_;
  uint64_t version_ = 1;
};

}  // namespace engine
