#include "engine/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

uint32_t PackColor(const Color& color) {
  const auto channel = [](float value) {
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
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
  if (fill != UiFill::External) UseTexture(nullptr);
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  const uint32_t packed = PackColor(color);
  for (int i = 0; i < 4; ++i) {
    UiVertex vertex = Vertex(corners[i], uvs[i], packed);
    vertex.params.x = static_cast<float>(fill);
    vertices.push_back(vertex);
  }
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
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
  const size_t first = vertices.size();
  Quad(box, uv, color, UiFill::Glyph);
  const uint32_t packedOutline = PackColor(outline);
  for (size_t i = first; i < vertices.size(); ++i) {
    vertices[i].outline = packedOutline;
    vertices[i].params.y = distanceScale;
    vertices[i].params.z = outlineWidth;
  }
}

void UiMesh::Fan(const std::vector<glm::vec2>& points, const std::vector<glm::vec2>& uvs,
                 const Color& color) {
  if (points.size() < 3 || uvs.size() != points.size()) return;
  UseTexture(nullptr);
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  const uint32_t packed = PackColor(color);
  for (size_t i = 0; i < points.size(); ++i)
    vertices.push_back(Vertex(points[i], uvs[i], packed));
  for (uint32_t i = 1; i + 1 < points.size(); ++i)
    indices.insert(indices.end(), {base, base + i, base + i + 1});
  CloseIndices((points.size() - 2) * 3);
}

}  // namespace engine::ui
