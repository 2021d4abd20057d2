#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"

namespace engine {

// An offscreen colour and depth target a camera can draw into instead of the screen.
class RenderTexture final : public Object {
 public:
  RenderTexture(int width, int height, std::string name = "RenderTexture");

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Sizes below 1 are raised to 1.
  void SetSize(int width, int height);
  uint64_t Version() const { return version_; }

 private:
  int width_;
  int height_;
  uint64_t version_ = 1;
};

}  // namespace engine
