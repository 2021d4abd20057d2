#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Primitives.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// Gives its object's mesh renderer one of several meshes, and optionally one of several
// turns, on its first frame: rocks, trees and crowds that do not repeat.
class MeshSwitcher : public engine::Component {
 public:
  // Shapes, as a mesh renderer describes them in documents.
  std::vector<engine::PrimitiveSpec> meshes;
  bool useRandomRot = false;
  std::vector<glm::vec3> randomRotations;  // Euler degrees, applied in the object's own axes

  static void Describe(engine::TypeBuilder<MeshSwitcher>& type);

  void OnFirstFrame() override;
};

}  // namespace QuillLibrary
