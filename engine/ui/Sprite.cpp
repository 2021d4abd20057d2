#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/SpritePainter.h"
#include "engine/ui/TextureAtlas.h"

namespace engine::ui {
namespace {
constexpr int kMaxSide = 1024;
}

void VectorShape::Describe(TypeBuilder<VectorShape>& type) {
  type.Field("shape", &VectorShape::shape);
  type.Field("color", &VectorShape::color);
  type.Field("bottomColor", &VectorShape::BottomColor, &VectorShape::SetBottomColor);
  type.Field("rect", &VectorShape::rect);
  type.Field("center", &VectorShape::center);
  type.Field("radius", &VectorShape::radius);
  type.Field("innerRadius", &VectorShape::innerRadius);
  type.Field("thickness", &VectorShape::thickness);
  type.Field("rotation", &VectorShape::rotation);
  type.Field("count", &VectorShape::count);
  type.Field("vertical", &VectorShape::vertical);
  type.Field("points", &VectorShape::points);
  type.Field("colors", &VectorShape::colors);
  type.Field("stroke", &VectorShape::stroke);
  type.Field("strokeColor", &VectorShape::strokeColor);
}

void Sprite::Describe(TypeBuilder<Sprite>& type) {
  type.Field("size", &Sprite::size);
  type.Field("border", &Sprite::border);
  type.Field("cornerRadius", &Sprite::cornerRadius);
  type.Field("shapes", &Sprite::shapes);
}

int Sprite::PixelWidth() const {
  return std::clamp(static_cast<int>(std::lround(size.x)), 1, kMaxSide);
}
int Sprite::PixelHeight() const {
  return std::clamp(static_cast<int>(std::lround(size.y)), 1, kMaxSide);
}

std::vector<uint8_t> Sprite::Rasterize() const {
  SpritePainter painter(PixelWidth(), PixelHeight());
  for (const VectorShape& shape : shapes)
    painter.Paint(shape);
  painter.RoundCorners(cornerRadius);
  return painter.Pixels();
}

Rect Sprite::Uv() {
  TextureAtlas& atlas = TextureAtlas::Sprites();
  // An atlas that was emptied no longer holds what it gave out.
  if (uv_ && atlasGeneration_ == atlas.Generation()) return *uv_;
  const std::vector<uint8_t> pixels = Rasterize();
  opaque_ = !pixels.empty();
  for (size_t i = 3; i < pixels.size() && opaque_; i += 4)
    opaque_ = pixels[i] == 255;
  uv_ = atlas.Add(PixelWidth(), PixelHeight(), pixels.data());
  if (!uv_ && atlas.ImageCount() > 0) {
    // Sprites loaded again with each level are packed again, and what earlier copies took is
    // never handed back: a full atlas starts again empty, and whatever is still drawn packs
    // itself anew (the generation tells it to).
    Log::Info("the sprite atlas is full; it starts again", this);
    atlas.Clear();
    uv_ = atlas.Add(PixelWidth(), PixelHeight(), pixels.data());
  }
  atlasGeneration_ = atlas.Generation();
  if (!uv_) {
    Log::Warning("the sprite atlas is full: " + Log::Quoted(Name()) + " draws as a plain block",
                 this);
    uv_ = atlas.WhiteUv();
  }
  return *uv_;
}

}  // namespace engine::ui
