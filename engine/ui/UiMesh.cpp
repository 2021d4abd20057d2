#include "engine/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

uint32_t PackColor(const Color& color) {
  // Rounds half up, as lround would for these non-negative values, without the library call.
  const auto channel = [](float value) {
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
  clip = Rect{-1e9f, -1e9f, 2e9f, 2e9f};
}

void UiMesh::UseTexture(const Object* texture) {
  if (batches.empty() && texture == nullptr) {
    batches.push_back({0, 0, nullptr});
    return;
  }
  if (!batches.empty() && batches.back().texture == texture) return;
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
  vertex.clip = {clip.x, clip.y, clip.x + clip.width, clip.y + clip.height};
  return vertex;
}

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
  const size_t at = indices.size();
  indices.resize(at + 6);
  uint32_t* index = indices.data() + at;
  index[0] = base;
  index[1] = base + 1;
  index[2] = base + 2;
  index[3] = base;
  index[4] = base + 2;
  index[5] = base + 3;
  CloseIndices(6);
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
  if (points.size() < 3 || uvs.size() != points.size()) return;
  UseTexture(nullptr);
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  const uint32_t packed = PackColor(color);
  for (size_t i = 0; i < points.size(); ++i)
    vertices.push_back(Vertex(points[i], uvs[i], packed));
  for (uint32_t i = 1; i + 1 < points.size(); ++i) {
    indices.push_back(base);
    indices.push_back(base + i);
    indices.push_back(base + i + 1);
  }
  CloseIndices((points.size() - 2) * 3);
}

}  // namespace engine::ui
