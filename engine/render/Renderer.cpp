/*
 * Keeps the list of enabled renderers and manages each renderer's material slots. OnEnable and
 * OnDisable add and remove the renderer in one shared list, which All exposes. material() puts a
 * private clone into sharedMaterials, so later reads of that slot see the clone too.
 */
#include "engine/render/Renderer.h"

#include "engine/render/LiveList.h"

namespace engine {
namespace {

LiveList<Renderer>& Live() {
  static LiveList<Renderer> live;
  return live;
}

}  // namespace

Material* Renderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front().Get();
}

void Renderer::SetSharedMaterial(Ref<Material> material) {
  if (sharedMaterials.empty()) {
    sharedMaterials.push_back(std::move(material));
  } else {
    sharedMaterials.front() = std::move(material);
  }
  if (!ownCopies_.empty()) ownCopies_.front().reset();
}

Material* Renderer::material(size_t index) {
  if (index >= sharedMaterials.size() || !sharedMaterials[index]) return nullptr;
  if (ownCopies_.size() < sharedMaterials.size()) ownCopies_.resize(sharedMaterials.size());
  std::unique_ptr<Material>& copy = ownCopies_[index];
  // Clones on first use, and again once the slot has been given another material; otherwise the
  // existing copy is returned. The slot only refers to the clone, while ownCopies_ owns it.
  if (!copy || sharedMaterials[index].Get() != copy.get()) {
    copy = sharedMaterials[index]->Clone();
    sharedMaterials[index] = Ref<Material>(copy.get());
  }
  return copy.get();
}

void Renderer::OnEnable() {
  Live().Add(this);
}
void Renderer::OnDisable() {
  Live().Remove(this);
}

Bounds Renderer::WorldBounds() const {
  const Mesh* mesh = CurrentMesh();
  if (mesh == nullptr) return Bounds{transform()->position(), glm::vec3(0.0f)};
  return mesh->GetBounds().Transformed(MeshMatrix());
}

const std::vector<Renderer*>& Renderer::All() {
  return Live().Items();
}

}  // namespace engine
