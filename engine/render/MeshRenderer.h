#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a mesh where its object is: a mesh asset, or else a primitive shape described by its
// fields (renderers describing the same shape share one mesh, so they batch together).
class MeshRenderer final : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(Ref<Mesh> mesh, Ref<Material> material) : mesh(std::move(mesh)) {
    sharedMaterials.push_back(std::move(material));
  }
  MeshRenderer(const PrimitiveDescription& primitive, Ref<Material> material)
      : primitive(primitive) {
    sharedMaterials.push_back(std::move(material));
  }

  Ref<Mesh> mesh;
  PrimitiveDescription primitive;

  const Mesh* PrepareMesh() override { return CurrentMesh(); }
  glm::mat4 MeshMatrix() const override { return transform()->LocalToWorldMatrix(); }

 protected:
  const Mesh* CurrentMesh() const override {
    if (const Mesh* own = mesh.Get()) return own;
    return primitive.shape == PrimitiveShape::None ? nullptr : Primitives::Shared(primitive);
  }
};

}  // namespace engine
