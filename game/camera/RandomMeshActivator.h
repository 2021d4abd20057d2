#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Shows one of several alternative objects, drawn on its first frame.
class RandomMeshActivator : public engine::Component {
 public:
  struct MeshData {
    engine::Ref<engine::GameObject> mesh;
    bool enabled = true;  // for designers' notes; the draw does not read it

    static void Describe(engine::TypeBuilder<MeshData>& type);
  };

  std::vector<MeshData> meshData;
  // Hears which object was shown. Bound by code: documents cannot name callbacks.
  std::function<void(engine::GameObject&)> OnRandomMeshActivation;

  static void Describe(engine::TypeBuilder<RandomMeshActivator>& type);

  void OnFirstFrame() override { SelectRandomMesh(); }

  // Hides every entry, then shows one drawn uniformly.
  void SelectRandomMesh();
  void DisableMeshes();
};
