#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Rect.h"
#include "engine/ui/VectorShape.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace engine::ui {

// A picture with a name (its asset name: "UI/Flags/France" is the sprite "France"), drawn from
// vector shapes at its pixel size and packed into the shared sprite atlas the first time it is
// drawn. Borders (left, bottom, right, top, in pixels) mark the corners a sliced image keeps
// unstretched, so one rounded panel serves every size.
class Sprite final : public Object {
 public:
  glm::vec2 size{64.0f, 64.0f};
  glm::vec4 border{0.0f};
  float cornerRadius = 0.0f;
  std::vector<VectorShape> shapes;

  static void Describe(TypeBuilder<Sprite>& type);

  int PixelWidth() const;
  int PixelHeight() const;
  bool HasBorder() const { return border != glm::vec4(0.0f); }
  // Texture coordinates in the sprite atlas; the white block when the atlas is full (after
  // one warning).
  Rect Uv();
  // Every pixel of the picture fully opaque (known once it is packed).
  bool Opaque() {
    Uv();
    return opaque_;
  }
  // The picture itself, premultiplied RGBA rows from the bottom.
  std::vector<uint8_t> Rasterize() const;

 private:
  std::optional<Rect> uv_;
  uint64_t atlasGeneration_ = 0;
  bool opaque_ = false;
};

}  // namespace engine::ui
