#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// Lets a piece of clothing or a prop with a skeleton of its own be moved by a character's
// skeleton instead: its skinned mesh is bound to the character's bones of the same names.
class SkinBonesAssignment : public engine::Component {
 public:
  static constexpr const char* kNoSkinnedMesh = "SkinnedMeshRenderer not found";
  static constexpr const char* kNoRootBone = "Couldn't find a bone with the same name ";

  // The skinned mesh whose skeleton drives the character.
  engine::Ref<engine::SkinnedMeshRenderer> baseSkinRenderer;

  static void Describe(engine::TypeBuilder<SkinBonesAssignment>& type);

  void OnFirstFrame() override;
  void Execute();
};

}  // namespace QuillLibrary
