#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;
class Renderer;

// One draw call's worth: a submesh with one material at one or more places.
struct DrawBatch {
  const Mesh* mesh = nullptr;
  size_t subMesh = 0;
  const Material* material = nullptr;
  std::vector<glm::mat4> models;
  float distance = 0.0f;  // from the camera, for blended batches
};

// What one camera sees, grouped for few draw calls: opaque submeshes that share a mesh and a
// material become one instanced batch; blended ones are drawn far to near, merged only where
// neighbours in that order share both.
struct DrawList {
  std::vector<DrawBatch> opaque;
  std::vector<DrawBatch> blended;

  static DrawList Build(const Camera& camera, const std::vector<Renderer*>& renderers);
  size_t InstanceCount() const;
};

// The six planes of a view-projection matrix, for keeping out what cannot be seen.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProjection);
  bool IntersectsSphere(const glm::vec3& center, float radius) const;

 private:
  glm::vec4 planes_[6];
};

}  // namespace engine
