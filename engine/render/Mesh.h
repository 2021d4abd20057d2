#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Bounds.h"

namespace engine {

// Up to four bones move each vertex of a skinned mesh; the weights add up to one.
struct BoneWeight {
  glm::ivec4 bones{0};
  glm::vec4 weights{1.0f, 0.0f, 0.0f, 0.0f};
};

// A range of the index list drawn with one material.
struct SubMesh {
  uint32_t start = 0;
  uint32_t count = 0;
};

// Triangles with per-vertex normals, texture coordinates and optional colours and bone weights.
// Every setter bumps the version, which is how the GPU copy knows to refresh.
class Mesh final : public Object {
 public:
  explicit Mesh(std::string name = "Mesh") : Object(std::move(name)) {}

  const std::vector<glm::vec3>& Vertices() const { return vertices_; }
  const std::vector<glm::vec3>& Normals() const { return normals_; }
  const std::vector<glm::vec2>& Uv() const { return uv_; }
  // Empty: every vertex is white.
  const std::vector<glm::vec4>& Colors() const { return colors_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  const std::vector<SubMesh>& SubMeshes() const { return subMeshes_; }
  const std::vector<BoneWeight>& BoneWeights() const { return boneWeights_; }
  // The inverse of each bone's world matrix in the pose the mesh was modelled in.
  const std::vector<glm::mat4>& Bindposes() const { return bindposes_; }

  void SetVertices(std::vector<glm::vec3> vertices);
  void SetNormals(std::vector<glm::vec3> normals);
  void SetUv(std::vector<glm::vec2> uv);
  void SetColors(std::vector<glm::vec4> colors);
  // One submesh over all the indices.
  void SetIndices(std::vector<uint32_t> indices);
  void SetSubMeshes(std::vector<SubMesh> subMeshes);
  void SetBoneWeights(std::vector<BoneWeight> weights);
  void SetBindposes(std::vector<glm::mat4> bindposes);
  // Every vertex colour set to one colour.
  void SetColor(const glm::vec4& color);

  // Adds another mesh's triangles, moved by a matrix and tinted (vertex colours multiply),
  // as one more submesh or into the last one. Bone weights are taken along when both have
  // them, or set to a single bone when given one.
  void Append(const Mesh& other, const glm::mat4& matrix = glm::mat4(1.0f),
              const glm::vec4& tint = glm::vec4(1.0f), int bone = -1, bool newSubMesh = false);

  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& GetBounds() const { return bounds_; }
  size_t VertexCount() const { return vertices_.size(); }
  size_t TriangleCount() const { return indices_.size() / 3; }

  // Empty when the arrays agree in size and every index names a vertex; else what is wrong.
  std::string Validate() const;

  uint64_t Version() const { return version_; }

 private:
  void Touch() { ++version_; }

  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uv_;
  std::vector<glm::vec4> colors_;
  std::vector<uint32_t> indices_;
  std::vector<SubMesh> subMeshes_;
  std::vector<BoneWeight> boneWeights_;
  std::vector<glm::mat4> bindposes_;
  Bounds bounds_;
  uint64_t version_ = 1;
};

}  // namespace engine
