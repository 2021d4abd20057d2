/*
 * Keeps a render target's size at least 1 by 1 and raises its version on each SetSize, even when
 * the size is unchanged.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(int width, int height, std::string name)
    : Object(std::move(name)), width_(std::max(1, width)), height_(std::max(1, height)) {}

void RenderTexture::SetSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  ++version_;
}

}  // namespace engine
