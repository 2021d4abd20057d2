/*
 * Leaves one listed object active and reports it to the callback, if one is bound.
 */
#include "game/camera/RandomMeshActivator.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/serial/TypeBuilder.h"

void RandomMeshActivator::MeshData::Describe(engine::TypeBuilder<MeshData>& type) {
  type.Field("mesh", &MeshData::mesh);
  type.Field("enabled", &MeshData::enabled);
}

void RandomMeshActivator::Describe(engine::TypeBuilder<RandomMeshActivator>& type) {
  type.Field("meshData", &RandomMeshActivator::meshData);
}

void RandomMeshActivator::SelectRandomMesh() {
  if (meshData.empty()) {
    engine::Log::Error("no meshes to choose from", this);
    return;
  }
  // Hiding everything first clears the earlier choice when the draw is repeated.
  DisableMeshes();
  // The size is passed as an exclusive bound: three entries give 0, 1 or 2.
  const int index = engine::Random::Effects().Range(0, static_cast<int>(meshData.size()));
  engine::GameObject* chosen = meshData[static_cast<size_t>(index)].mesh.Get();
  // An entry with an empty reference can still be drawn; then everything stays hidden and the
  // callback is not run.
  if (chosen == nullptr) return;
  chosen->SetActive(true);
  if (OnRandomMeshActivation) OnRandomMeshActivation(*chosen);
}

void RandomMeshActivator::DisableMeshes() {
  for (const MeshData& entry : meshData) {
    if (engine::GameObject* object = entry.mesh.Get()) object->SetActive(false);
  }
}
