/*
 * Turns the renderers one camera can see into batches. Build drops those on hidden layers or
 * outside the Frustum, then groups opaque submeshes through an index and sorts blended ones by
 * distance before merging neighbours.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

// A point is inside when -w <= x, y, z <= w in clip space, so each plane is the matrix's last row
// plus or minus another row. Dividing by the normal's length makes plane distances world units.
Frustum::Frustum(const glm::mat4& m) {
  const glm::mat4 t = glm::transpose(m);
  planes_[0] = t[3] + t[0];
  planes_[1] = t[3] - t[0];
  planes_[2] = t[3] + t[1];
  planes_[3] = t[3] - t[1];
  planes_[4] = t[3] + t[2];
  planes_[5] = t[3] - t[2];
  for (glm::vec4& plane : planes_)
    plane /= glm::length(glm::vec3(plane));
}

// May accept a sphere just outside a corner, but never rejects one that reaches inside.
bool Frustum::IntersectsSphere(const glm::vec3& center, float radius) const {
  for (const glm::vec4& plane : planes_) {
    if (glm::dot(glm::vec3(plane), center) + plane.w < -radius) return false;
  }
  return true;
}

DrawList DrawList::Build(const Camera& camera, const std::vector<Renderer*>& renderers) {
  DrawList list;
  const Frustum frustum(camera.ViewProjectionMatrix());
  const glm::vec3 eye = camera.transform()->position();
  std::map<std::tuple<const Mesh*, size_t, const Material*>, size_t> opaqueIndex;

  for (Renderer* renderer : renderers) {
    if (!camera.SeesLayer(renderer->gameObject()->Layer())) continue;
    if (renderer->sharedMaterials.empty()) continue;
    const Mesh* mesh = renderer->PrepareMesh();
    if (mesh == nullptr || mesh->Indices().empty()) continue;
    const glm::mat4 model = renderer->MeshMatrix();
    const Bounds bounds = mesh->GetBounds().Transformed(model);
    if (!frustum.IntersectsSphere(bounds.center, glm::length(bounds.extents))) continue;

    const size_t subMeshes = std::max<size_t>(1, mesh->SubMeshes().size());
    for (size_t sub = 0; sub < subMeshes; ++sub) {
      // Submeshes beyond the last material reuse it: three submeshes with two materials take slots
      // 0, 1, 1.
      const size_t slot = std::min(sub, renderer->sharedMaterials.size() - 1);
      const Material* material = renderer->sharedMaterials[slot].Get();
      if (material == nullptr || material->shader == ShaderKind::SkyGradient) continue;
      if (material->IsBlended()) {
        list.blended.push_back(
            DrawBatch{mesh, sub, material, {model}, glm::distance(eye, bounds.center)});
        continue;
      }
      const auto key = std::make_tuple(mesh, sub, material);
      // The index stored is the place the new batch takes on the next line, so the size must be
      // read before the push.
      const auto [at, added] = opaqueIndex.try_emplace(key, list.opaque.size());
      if (added) list.opaque.push_back(DrawBatch{mesh, sub, material, {}, 0.0f});
      list.opaque[at->second].models.push_back(model);
    }
  }

  // Stable, so the submeshes of one renderer, at equal distance, keep their order.
  std::stable_sort(list.blended.begin(), list.blended.end(),
                   [](const DrawBatch& a, const DrawBatch& b) { return a.distance > b.distance; });
  std::vector<DrawBatch> merged;
  // Only neighbours merge, since joining across another batch would break the far-to-near order: A
  // A B A becomes AA, B, A.
  for (DrawBatch& batch : list.blended) {
    if (!merged.empty() && merged.back().mesh == batch.mesh &&
        merged.back().subMesh == batch.subMesh && merged.back().material == batch.material) {
      merged.back().models.push_back(batch.models.front());
      continue;
    }
    merged.push_back(std::move(batch));
  }
  list.blended = std::move(merged);
  return list;
}

size_t DrawList::InstanceCount() const {
  size_t count = 0;
  for (const DrawBatch& batch : opaque)
    count += batch.models.size();
  for (const DrawBatch& batch : blended)
    count += batch.models.size();
  return count;
}

}  // namespace engine
