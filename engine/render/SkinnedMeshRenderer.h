#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a mesh bent by a skeleton: bone i of the mesh's weights follows bones[i], whose world
// matrix times the mesh's bindpose i moves the vertices. The animation side only moves the
// bone transforms.
class SkinnedMeshRenderer final : public Renderer {
 public:
  Ref<Mesh> sharedMesh;
  Ref<Transform> rootBone;
  std::vector<Ref<Transform>> bones;

  // The mesh in world space in the bones' current pose; recomputed only when a bone moved.
  const Mesh& BakeMesh();
  const Mesh* PrepareMesh() override;
  glm::mat4 MeshMatrix() const override { return glm::mat4(1.0f); }

  std::vector<std::string> BoneNames() const;
  // Follows the bones of the same names below another skeleton (a new rig for the same
  // figure). When any name is missing nothing changes and the missing names are logged.
  bool Rebind(const Transform& skeletonRoot);

 protected:
  const Mesh* CurrentMesh() const override;

 private:
  glm::mat4 BoneMatrix(size_t index) const;
  uint64_t PoseVersion() const;

  Mesh baked_{"Skinned"};
  uint64_t bakedPose_ = 0;
  uint64_t bakedMesh_ = 0;
  bool everBaked_ = false;
};

}  // namespace engine
