/*
 * Turns quads and fans into screen-space vertices, indices and batches, a batch being a run of
 * indices that share a texture. The caller sets toScreen and clip first, and each shape is mapped
 * and stamped with them as it is added. Shapes outside the clip are dropped, and upright quads
 * that cross it are cut here. Other crossing shapes stay whole and mark their batch as clipped.
 * Fills with an external texture need UseTexture called before the quad, while the rest switch to
 * the null texture themselves.
 */
#include "engine/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

// Red lands in the lowest byte and alpha in the highest, so opaque red packs to 0xFF0000FF.
uint32_t PackColor(const Color& color) {
  // Rounds half up, as lround would for these non-negative values, without the library call.
  const auto channel = [](float value) {
    // The clamp comes first, so a channel cannot spill into its neighbour; 0.5 gives 127.5 + 0.5,
    // hence 128.
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  return channel(color.r) | channel(color.g) << 8 | channel(color.b) << 16 | channel(color.a) << 24;
}

Color Multiply(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void UiMesh::Clear() {
  vertices.clear();
  indices.clear();
  batches.clear();
  background.reset();
  toScreen = glm::mat3(1.0f);
  // Spans -1e9 to 1e9 each way, so practically nothing is cut until a caller sets a clip.
  clip = Rect{-1e9f, -1e9f, 2e9f, 2e9f};
}

namespace {

enum class Against { Inside, Outside, Across };

// Where geometry with these screen points stands against a clip box (min x, min y, max x, max y).
Against Place(const UiVertex* points, size_t count, const glm::vec4& clip) {
  glm::vec2 low = points[0].position;
  glm::vec2 high = low;
  for (size_t i = 1; i < count; ++i) {
    low = glm::min(low, points[i].position);
    high = glm::max(high, points[i].position);
  }
  if (high.x <= clip.x || low.x >= clip.z || high.y <= clip.y || low.y >= clip.w) {
    return Against::Outside;
  }
  if (low.x >= clip.x && high.x <= clip.z && low.y >= clip.y && high.y <= clip.w) {
    return Against::Inside;
  }
  return Against::Across;
}

// Cuts a quad to a clip box in place when it is an upright rectangle whose texture coordinates
// follow it evenly (as every sprite, glyph and picture does), so its pixels need no test of
// their own; false, untouched, for any other quad.
bool CutUpright(UiVertex* quad, const glm::vec4& clip) {
  const glm::vec2 origin = quad[0].position;
  const glm::vec2 across = quad[1].position - origin;
  const glm::vec2 up = quad[3].position - origin;
  // Corners run around the quad, so 1 and 3 are the neighbours of 0. Quarter turns pass too, with
  // the first edge running along y instead of x.
  const bool level = across.y == 0.0f && up.x == 0.0f;
  const bool turned = across.x == 0.0f && up.y == 0.0f;
  if ((!level && !turned) || quad[2].position != origin + across + up) return false;
  const glm::vec2 uv = quad[0].uv;
  const glm::vec2 uvAcross = quad[1].uv - uv;
  const glm::vec2 uvUp = quad[3].uv - uv;
  // How far the last corner's texture coordinates are from where the other three put them; beyond
  // rounding, a cut could not interpolate them evenly.
  const glm::vec2 uvFar = quad[2].uv - (uv + uvAcross + uvUp);
  if (std::abs(uvFar.x) > 1e-6f || std::abs(uvFar.y) > 1e-6f) return false;
  // An edge of no length gives 0 instead of a division by zero.
  const auto share = [](float part, float whole) { return whole != 0.0f ? part / whole : 0.0f; };
  // Works from the copies of corner 0 taken above, since the first pass overwrites it. A quad from
  // x 90 to 120 with u from 0 to 0.3, cut at 100, gets s = 10 / 30 and so u = 0.1 on its right
  // side.
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 at =
        glm::clamp(quad[i].position, glm::vec2(clip.x, clip.y), glm::vec2(clip.z, clip.w));
    const glm::vec2 offset = at - origin;
    const float s = level ? share(offset.x, across.x) : share(offset.y, across.y);
    const float t = level ? share(offset.y, up.y) : share(offset.x, up.x);
    quad[i].position = at;
    quad[i].uv = uv + s * uvAcross + t * uvUp;
  }
  return true;
}

}  // namespace

void UiMesh::UseTexture(const Object* texture) {
  if (batches.empty() && texture == nullptr) {
    batches.push_back({0, 0, nullptr});
    return;
  }
  if (!batches.empty() && batches.back().texture == texture) return;
  // A batch that has drawn nothing yet is given the new texture rather than left behind empty.
  if (!batches.empty() && batches.back().indexCount == 0) {
    batches.back().texture = texture;
    return;
  }
  batches.push_back({static_cast<uint32_t>(indices.size()), 0, texture});
}

UiVertex UiMesh::Vertex(glm::vec2 local, glm::vec2 uv, uint32_t color) const {
  UiVertex vertex{};
  vertex.position = Affine::Apply(toScreen, local);
  vertex.uv = uv;
  vertex.color = color;
  // Stored as minimum and maximum corners, the form Place and CutUpright expect, not as a corner
  // and a size.
  vertex.clip = {clip.x, clip.y, clip.x + clip.width, clip.y + clip.height};
  return vertex;
}

// Call after appending the indices: the last batch grows by that many, which keeps the batches'
// ranges adjoining.
void UiMesh::CloseIndices(size_t added) {
  if (batches.empty()) batches.push_back({0, 0, nullptr});
  batches.back().indexCount += static_cast<uint32_t>(added);
}

void UiMesh::Quad(const glm::vec2 corners[4], const glm::vec2 uvs[4], const Color& color,
                  UiFill fill) {
  AddQuad(corners, uvs, PackColor(color), 0, glm::vec4(static_cast<float>(fill), 0.0f, 0.0f, 0.0f),
          fill);
}

void UiMesh::AddQuad(const glm::vec2 corners[4], const glm::vec2 uvs[4], uint32_t color,
                     uint32_t outline, const glm::vec4& params, UiFill fill) {
  // External fills join whatever batch is open, so their texture must already be in use.
  if (fill != UiFill::External && fill != UiFill::ExternalBlended) UseTexture(nullptr);
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  const glm::vec4 clipBox(clip.x, clip.y, clip.x + clip.width, clip.y + clip.height);
  vertices.resize(vertices.size() + 4);
  UiVertex* out = vertices.data() + base;
  for (int i = 0; i < 4; ++i) {
    out[i].position = Affine::Apply(toScreen, corners[i]);
    out[i].uv = uvs[i];
    out[i].color = color;
    out[i].outline = outline;
    out[i].params = params;
    out[i].clip = clipBox;
  }
  bool cutByPixels = false;
  switch (Place(out, 4, clipBox)) {
    case Against::Outside:
      // No index refers to these four vertices yet, so they can simply be taken off. A batch
      // opened above may stay empty until a later shape fills it or UseTexture reassigns it.
      vertices.resize(base);
      return;
    case Against::Inside:
      break;
    case Against::Across:
      // A quad that was cut now lies inside the clip, so only one that could not be cut needs the
      // test per pixel.
      cutByPixels = !CutUpright(out, clipBox);
      break;
  }
  const size_t at = indices.size();
  indices.resize(at + 6);
  uint32_t* index = indices.data() + at;
  // Two triangles sharing the diagonal from corner 0 to corner 2: with base 8 they are 8, 9, 10
  // and 8, 10, 11.
  index[0] = base;
  index[1] = base + 1;
  index[2] = base + 2;
  index[3] = base;
  index[4] = base + 2;
  index[5] = base + 3;
  CloseIndices(6);
  // Comes after CloseIndices, which makes sure there is a batch to mark. The mark holds for the
  // whole batch, not for this quad alone.
  if (cutByPixels) batches.back().clipped = true;
}

void UiMesh::Quad(const Rect& box, const Rect& uv, const Color& color, UiFill fill) {
  const glm::vec2 corners[4] = {
      box.Min(), {box.x + box.width, box.y}, box.Max(), {box.x, box.y + box.height}};
  const glm::vec2 uvs[4] = {uv.Min(), {uv.x + uv.width, uv.y}, uv.Max(), {uv.x, uv.y + uv.height}};
  Quad(corners, uvs, color, fill);
}

void UiMesh::GlyphQuad(const Rect& box, const Rect& uv, const Color& color, const Color& outline,
                       float distanceScale, float outlineWidth) {
  GlyphQuad(box, uv, PackColor(color), PackColor(outline), distanceScale, outlineWidth);
}

// The packed form spares a caller with many glyphs of one colour from packing it for each. The
// fill, distance scale and outline width travel in params.
void UiMesh::GlyphQuad(const Rect& box, const Rect& uv, uint32_t color, uint32_t outline,
                       float distanceScale, float outlineWidth) {
  const glm::vec2 corners[4] = {
      box.Min(), {box.x + box.width, box.y}, box.Max(), {box.x, box.y + box.height}};
  const glm::vec2 uvs[4] = {uv.Min(), {uv.x + uv.width, uv.y}, uv.Max(), {uv.x, uv.y + uv.height}};
  AddQuad(corners, uvs, color, outline,
          glm::vec4(static_cast<float>(UiFill::Glyph), distanceScale, outlineWidth, 0.0f),
          UiFill::Glyph);
}

void UiMesh::Fan(std::span<const glm::vec2> points, std::span<const glm::vec2> uvs,
                 const Color& color) {
  // Returns before UseTexture, so a rejected fan leaves the batches as they were.
  if (points.size() < 3 || uvs.size() != points.size()) return;
  UseTexture(nullptr);
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  const uint32_t packed = PackColor(color);
  for (size_t i = 0; i < points.size(); ++i)
    vertices.push_back(Vertex(points[i], uvs[i], packed));
  const Against against = Place(vertices.data() + base, points.size(), vertices[base].clip);
  if (against == Against::Outside) {
    vertices.resize(base);
    return;
  }
  // Every triangle starts at the first point, so the outline should be convex, or at least wholly
  // visible from that point. Five points give three triangles and nine indices.
  for (uint32_t i = 1; i + 1 < points.size(); ++i) {
    indices.push_back(base);
    indices.push_back(base + i);
    indices.push_back(base + i + 1);
  }
  CloseIndices((points.size() - 2) * 3);
  if (against == Against::Across) batches.back().clipped = true;
}

}  // namespace engine::ui
