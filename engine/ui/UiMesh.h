#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <vector>

#include "engine/serial/Color.h"
#include "engine/ui/Rect.h"

namespace engine {
class Object;
}

namespace engine::ui {

// How the fragment stage reads a vertex's texture coordinates.
enum class UiFill : uint8_t {
  Atlas = 0,            // the sprite atlas, colour times tint
  Glyph = 1,            // the signed-distance glyph atlas, with an optional outline
  External = 2,         // the batch's own texture (a camera's picture, a loaded image), opaque
  ExternalBlended = 3,  // the same with its own (premultiplied) alpha showing what is behind
};

// One vertex as the GPU takes it: screen pixels, texture coordinates, colours as RGBA8, then
// (fill, pixels per distance unit, outline width in pixels, unused) and the clip rectangle in
// screen pixels (min x, min y, max x, max y). Clipping per vertex keeps masked scroll views in
// the same draw call as everything around them; only geometry that an upright cut cannot
// trim (turned quads, fans) leaves it to the pixels.
struct UiVertex {
  glm::vec2 position;
  glm::vec2 uv;
  uint32_t color;
  uint32_t outline;
  glm::vec4 params;
  glm::vec4 clip;
};

// A run of indices drawn with one texture binding.
struct UiBatch {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  const Object* texture = nullptr;  // nullptr: the atlases
  // Some of its geometry reaches across its clip and is cut pixel by pixel. The rest was cut
  // to its clip as it was added (upright quads) or lies wholly inside it.
  bool clipped = false;
};

uint32_t PackColor(const Color& color);
Color Multiply(const Color& a, const Color& b);

// The whole user interface of one frame, in drawing order.
class UiMesh {
 public:
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiBatch> batches;
  // The colour the whole screen is filled with before the geometry is drawn, when the
  // geometry does not reach under a plain panel that covers it all.
  std::optional<Color> background;

  void Clear();

  // Set by the draw pass for each element: its own space to screen pixels, and its clip.
  glm::mat3 toScreen{1.0f};
  Rect clip{-1e9f, -1e9f, 2e9f, 2e9f};

  // Screen pixels per unit of the element's own space (along x).
  float PixelScale() const { return glm::length(glm::vec2(toScreen[0])); }

  // Starts a new batch when the texture changes; atlas quads switch back by themselves.
  void UseTexture(const Object* texture);
  // Corners in the element's own space, counter-clockwise from the lower left, with their
  // texture coordinates.
  void Quad(const glm::vec2 corners[4], const glm::vec2 uvs[4], const Color& color,
            UiFill fill = UiFill::Atlas);
  void Quad(const Rect& box, const Rect& uv, const Color& color, UiFill fill = UiFill::Atlas);
  // A glyph quad: distanceScale is screen pixels per unit of the field, outlineWidth in pixels.
  void GlyphQuad(const Rect& box, const Rect& uv, const Color& color, const Color& outline,
                 float distanceScale, float outlineWidth);
  // The same with colours already packed (PackColor), for a run of glyphs of one colour.
  void GlyphQuad(const Rect& box, const Rect& uv, uint32_t color, uint32_t outline,
                 float distanceScale, float outlineWidth);
  // A convex polygon as a fan from its first point.
  void Fan(std::span<const glm::vec2> points, std::span<const glm::vec2> uvs, const Color& color);

 private:
  UiVertex Vertex(glm::vec2 local, glm::vec2 uv, uint32_t color) const;
  void AddQuad(const glm::vec2 corners[4], const glm::vec2 uvs[4], uint32_t color, uint32_t outline,
               const glm::vec4& params, UiFill fill);
  void CloseIndices(size_t added);
};

}  // namespace engine::ui
