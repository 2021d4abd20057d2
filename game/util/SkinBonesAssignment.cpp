/*
 * Rebinds a child's skinned mesh to another skeleton by matching bone names. Execute finds the
 * base renderer's bone named like the mesh's own root, then searches at and below it for each of
 * the mesh's bones. The renderer is changed only after all the searches, so a missing mesh or root
 * bone leaves its binding untouched.
 */
#include "game/util/SkinBonesAssignment.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {
namespace {

std::string NameOf(const engine::Transform* bone) {
  return bone != nullptr ? bone->gameObject()->Name() : std::string();
}

// The transform of that name at or below root, depth first.
engine::Transform* FindInSkeleton(engine::Transform& root, const std::string& name) {
  // The root is tested before its children, so it can match itself; among bones of the same name,
  // the first one met wins.
  if (root.gameObject()->Name() == name) return &root;
  for (size_t i = 0; i < root.ChildCount(); ++i) {
    if (engine::Transform* found = FindInSkeleton(*root.GetChild(i), name)) return found;
  }
  return nullptr;
}

}  // namespace

void SkinBonesAssignment::Describe(engine::TypeBuilder<SkinBonesAssignment>& type) {
  type.Field("baseSkinRenderer", &SkinBonesAssignment::baseSkinRenderer);
}

void SkinBonesAssignment::OnFirstFrame() {
  if (baseSkinRenderer) Execute();
}

void SkinBonesAssignment::Execute() {
  engine::SkinnedMeshRenderer* base = baseSkinRenderer.Get();
  if (base == nullptr) return;
  // Its own animation would fight the character's skeleton.
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(false);

  auto* skin = GetComponentInChildren<engine::SkinnedMeshRenderer>();
  if (skin == nullptr) {
    engine::Log::Error(kNoSkinnedMesh, this);
    return;
  }

  const std::string rootName = NameOf(skin->rootBone.Get());
  engine::Transform* source = nullptr;
  // The base's root bone is tried first, then its bone list, because the piece's root may be a
  // bone further down the character's skeleton.
  if (base->rootBone && NameOf(base->rootBone.Get()) == rootName) {
    source = base->rootBone.Get();
  } else {
    for (const auto& bone : base->bones) {
      if (bone && NameOf(bone.Get()) == rootName) {
        source = bone.Get();
        break;
      }
    }
  }
  if (source == nullptr) {
    engine::Log::Error(kNoRootBone + rootName, this);
    return;
  }

  // Starts as a copy of the old bones, so a slot without a match keeps its bone. Order and count
  // must not change: the mesh's skin weights refer to bones by index.
  std::vector<engine::Ref<engine::Transform>> rebound = skin->bones;
  for (engine::Ref<engine::Transform>& bone : rebound) {
    const std::string name = NameOf(bone.Get());
    if (engine::Transform* match = FindInSkeleton(*source, name)) {
      bone = engine::Ref<engine::Transform>(match);
    } else {
      engine::Log::Error("Failed to find bone " + name + " in " + NameOf(source), this);
    }
  }
  // Takes the base's root bone rather than source; the two differ when source came from the bone
  // list.
  skin->rootBone = base->rootBone;
  skin->bones = std::move(rebound);
}

}  // namespace QuillLibrary
