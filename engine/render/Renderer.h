#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Something drawn with materials: submesh i of its mesh uses material i (the last one for the
// rest). Materials are assets shared by many renderers; material() gives this renderer a copy
// of its own on first use, so a change affects it alone. A material that is destroyed draws
// nothing.
class Renderer : public Component {
 public:
  std::vector<Ref<Material>> sharedMaterials;

  Material* sharedMaterial() const;
  void SetSharedMaterial(Ref<Material> material);
  // This renderer's own copy of material slot `index`; nullptr when the slot is empty.
  Material* material(size_t index = 0);

  void OnEnable() override;
  void OnDisable() override;

  // The mesh to draw this frame (a skinned one is posed here) and the matrix to draw it with.
  virtual const Mesh* PrepareMesh() = 0;
  virtual glm::mat4 MeshMatrix() const = 0;
  Bounds WorldBounds() const;

  // Enabled renderers, in the order they were enabled.
  static const std::vector<Renderer*>& All();

 protected:
  virtual const Mesh* CurrentMesh() const = 0;

 private:
  // The copies material() made, which this renderer owns; slot i is null when shared.
  std::vector<std::unique_ptr<Material>> ownCopies_;
};

}  // namespace engine
