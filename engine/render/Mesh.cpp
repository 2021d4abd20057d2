/*
 * Builds and checks triangle meshes held as parallel per-vertex arrays plus an index list cut into
 * submeshes. The setters replace one array at a time without comparing sizes, so a mesh may be
 * inconsistent while it is being filled; Validate reports the first mismatch once it is done.
 * Changes to the arrays bump the version, and changes to positions also refresh the bounds.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
  vertices_ = std::move(vertices);
  RecalculateBounds();
  Touch();
}
void Mesh::SetNormals(std::vector<glm::vec3> normals) {
  normals_ = std::move(normals);
  Touch();
}
void Mesh::SetUv(std::vector<glm::vec2> uv) {
  uv_ = std::move(uv);
  Touch();
}
void Mesh::SetColors(std::vector<glm::vec4> colors) {
  colors_ = std::move(colors);
  Touch();
}
void Mesh::SetIndices(std::vector<uint32_t> indices) {
  indices_ = std::move(indices);
  // Drops any earlier submeshes, so SetSubMeshes has to come after SetIndices.
  subMeshes_ = {SubMesh{0, static_cast<uint32_t>(indices_.size())}};
  Touch();
}
void Mesh::SetSubMeshes(std::vector<SubMesh> subMeshes) {
  subMeshes_ = std::move(subMeshes);
  Touch();
}
void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
  boneWeights_ = std::move(weights);
  Touch();
}
void Mesh::SetBindposes(std::vector<glm::mat4> bindposes) {
  bindposes_ = std::move(bindposes);
  Touch();
}
void Mesh::SetColor(const glm::vec4& color) {
  // Sized by the vertices present now, so call it after SetVertices.
  colors_.assign(vertices_.size(), color);
  Touch();
}

void Mesh::Append(const Mesh& other, const glm::mat4& matrix, const glm::vec4& tint, int bone,
                  bool newSubMesh) {
  const auto base = static_cast<uint32_t>(vertices_.size());
  // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2 turns
  // the direction (1, 1, 0) into (0.5, 1, 0), normalized below. The matrix must be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
  const bool hadColors = !colors_.empty() || base == 0;
  // Vertices already here had no colours and counted as white; writing that out keeps the array in
  // step with the positions.
  if (!hadColors) colors_.assign(base, glm::vec4(1.0f));
  const bool weighted = bone >= 0 || !other.boneWeights_.empty();
  // Earlier vertices without weights get the default, bone 0 at full weight.
  if (weighted && boneWeights_.size() < base) boneWeights_.resize(base);

  for (size_t i = 0; i < other.vertices_.size(); ++i) {
    vertices_.push_back(glm::vec3(matrix * glm::vec4(other.vertices_[i], 1.0f)));
    normals_.push_back(i < other.normals_.size() ? glm::normalize(normalMatrix * other.normals_[i])
                                                 : glm::vec3(0, 1, 0));
    uv_.push_back(i < other.uv_.size() ? other.uv_[i] : glm::vec2(0.0f));
    colors_.push_back((i < other.colors_.size() ? other.colors_[i] : glm::vec4(1.0f)) * tint);
    if (bone >= 0) {
      boneWeights_.push_back(BoneWeight{glm::ivec4(bone, 0, 0, 0), glm::vec4(1, 0, 0, 0)});
    } else if (weighted) {
      boneWeights_.push_back(i < other.boneWeights_.size() ? other.boneWeights_[i] : BoneWeight{});
    }
  }
  const auto start = static_cast<uint32_t>(indices_.size());
  // The other mesh counts its vertices from 0: after 4 existing vertices, its index 2 becomes 6.
  for (uint32_t index : other.indices_)
    indices_.push_back(base + index);
  const auto added = static_cast<uint32_t>(indices_.size()) - start;
  if (newSubMesh || subMeshes_.empty()) {
    subMeshes_.push_back(SubMesh{start, added});
  } else {
    // The other mesh's own submeshes are merged into one range. With 6 indices here and 3 added, a
    // last submesh {0, 6} becomes {0, 9}; this relies on it ending where the new indices start.
    subMeshes_.back().count += added;
  }
  RecalculateBounds();
  Touch();
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), glm::vec3(0.0f));
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    const uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    // Triangles naming a missing vertex are skipped, as reading their positions would run past the
    // array.
    if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
    // Area-weighted: big triangles count for more, which keeps curved surfaces smooth.
    const glm::vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += n;
    normals_[b] += n;
    normals_[c] += n;
  }
  for (glm::vec3& n : normals_) {
    const float length = glm::length(n);
    // Vertices in no triangle, or only in ones without area, have no direction to normalize and
    // point up instead.
    n = length > 1e-12f ? n / length : glm::vec3(0, 1, 0);
  }
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
  // lies away from it.
  glm::vec3 lo = vertices_.front();
  glm::vec3 hi = lo;
  for (const glm::vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

std::string Mesh::Validate() const {
  const size_t n = vertices_.size();
  const auto sized = [n](size_t size) { return size == 0 || size == n; };
  // Normals are required for every vertex; the arrays checked with sized may also be empty.
  if (normals_.size() != n)
    return "normals: " + std::to_string(normals_.size()) + " for " + std::to_string(n) +
           " vertices";
  if (!sized(uv_.size()))
    return "uv: " + std::to_string(uv_.size()) + " for " + std::to_string(n) + " vertices";
  if (!sized(colors_.size()))
    return "colors: " + std::to_string(colors_.size()) + " for " + std::to_string(n) + " vertices";
  if (!sized(boneWeights_.size()))
    return "bone weights: " + std::to_string(boneWeights_.size()) + " for " + std::to_string(n) +
           " vertices";
  if (indices_.size() % 3 != 0)
    return "index count " + std::to_string(indices_.size()) + " is not a multiple of 3";
  for (size_t i = 0; i < indices_.size(); ++i) {
    if (indices_[i] >= n)
      return "index " + std::to_string(i) + " names vertex " + std::to_string(indices_[i]) +
             " of " + std::to_string(n);
  }
  for (size_t i = 0; i < subMeshes_.size(); ++i) {
    // Widened before adding, because a 32-bit sum could wrap to a small number and pass where
    // size_t is 64 bits.
    if (static_cast<size_t>(subMeshes_[i].start) + subMeshes_[i].count > indices_.size()) {
      return "submesh " + std::to_string(i) + " runs past the end of the indices";
    }
  }
  for (size_t i = 0; i < boneWeights_.size(); ++i) {
    const glm::ivec4 bones = boneWeights_[i].bones;
    for (int k = 0; k < 4; ++k) {
      // Slots with zero weight may name any bone. A default BoneWeight has weight 1 on bone 0, so
      // it needs at least one bindpose.
      if (boneWeights_[i].weights[k] > 0.0f &&
          (bones[k] < 0 || static_cast<size_t>(bones[k]) >= bindposes_.size())) {
        return "vertex " + std::to_string(i) + " is weighted to bone " + std::to_string(bones[k]) +
               " of " + std::to_string(bindposes_.size());
      }
    }
  }
  return {};
}

}  // namespace engine
