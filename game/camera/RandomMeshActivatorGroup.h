#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/camera/RandomMeshActivator.h"

// Draws or hides the meshes of every random mesh activator on its object and below at once,
// for designer-wired events.
class RandomMeshActivatorGroup : public engine::Component {
 public:
  void OnFirstFrame() override;

  void RandomizeMeshes();
  void DisableAllMeshes();

  const std::vector<engine::Ref<RandomMeshActivator>>& RandomMeshActivators() const {
    return randomMeshActivators;
  }

 private:
  // The active ones found on the first frame, in hierarchy order.
  std::vector<engine::Ref<RandomMeshActivator>> randomMeshActivators;
};
