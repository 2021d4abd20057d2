/*
 * Collects the activators below its object once, then passes each group call on to them.
 * Activators added later are not included.
 */
#include "game/camera/RandomMeshActivatorGroup.h"

#include "engine/core/GameObject.h"

void RandomMeshActivatorGroup::OnFirstFrame() {
  randomMeshActivators.clear();
  for (RandomMeshActivator* found : gameObject()->GetComponentsInChildren<RandomMeshActivator>())
    randomMeshActivators.emplace_back(found);
}

void RandomMeshActivatorGroup::RandomizeMeshes() {
  for (const auto& activator : randomMeshActivators) {
    // An activator may have been destroyed since the first frame, so each reference is checked.
    if (activator) activator->SelectRandomMesh();
  }
}

void RandomMeshActivatorGroup::DisableAllMeshes() {
  for (const auto& activator : randomMeshActivators) {
    if (activator) activator->DisableMeshes();
  }
}
