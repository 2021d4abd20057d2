/*
 * Every overload ends in Copy, which builds the whole copy in a private staging scene and only
 * then moves it to its target, parents it, poses it and restores its active flag. The overloads
 * differ only in which root they copy and whether they pass a pose.
 */
#include "engine/serial/Instantiate.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/serial/CopyHierarchy.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Template.h"

namespace engine {
namespace {

struct Pose {
  glm::vec3 position;
  glm::quat rotation;
};

// A null pose keeps the local pose that was copied from the original.
GameObject* Copy(const GameObject& original, Transform* parent, const Pose* pose) {
  const auto fail = [&](const std::string& problem) -> GameObject* {
    Log::Error("cannot instantiate " + Log::Quoted(original.Name()) + ": " + problem);
    return nullptr;
  };
  Engine* engine = Engine::Current();
  // The parent's scene wins over the active one, so an engine is needed only when there is no
  // parent.
  Scene* target = parent != nullptr ? parent->gameObject()->scene()
                                    : (engine != nullptr ? engine->ActiveScene() : nullptr);
  if (target == nullptr) {
    return fail(parent != nullptr ? "the parent is in no scene" : "there is no running engine");
  }

  // Local to this call, so a copy that fails partway never reaches the target scene.
  Scene staging("Instantiate");
  std::string problem;
  GameObject* root = CopyHierarchy(original, staging, nullptr, Registry::Default(), problem);
  if (root == nullptr) return fail(problem);

  // Placed switched off so that the copy meets the scene only once it hangs where it belongs;
  // switching it back on then creates it in hierarchy order.
  const bool active = root->ActiveSelf();
  root->SetActive(false);
  GameObject* placed = target->AdoptRoot(staging.TakeRoot(root));
  // False keeps the local pose: a copy at local x = 2 under an unrotated, unscaled parent at x =
  // 10 lands at world x = 12.
  if (parent != nullptr) placed->transform()->SetParent(parent, false);
  // Must follow SetParent. Set first, a wanted world x of 5 would be kept as a local value and end
  // up at 15 under a parent at x = 10.
  if (pose != nullptr) placed->transform()->SetPositionAndRotation(pose->position, pose->rotation);
  // Restores the flag the copy came with, so a copy of an inactive object stays inactive.
  placed->SetActive(active);
  return placed;
}

}  // namespace

GameObject* Instantiate(const Template& source, Transform* parent) {
  return Copy(source.Root(), parent, nullptr);
}

GameObject* Instantiate(const Template& source, Transform* parent, const glm::vec3& position,
                        const glm::quat& rotation) {
  const Pose pose{position, rotation};
  return Copy(source.Root(), parent, &pose);
}

GameObject* Instantiate(const Template& source, const glm::vec3& position,
                        const glm::quat& rotation) {
  return Instantiate(source, nullptr, position, rotation);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return Copy(original, parent, nullptr);
}

GameObject* Instantiate(const GameObject& original, Transform* parent, const glm::vec3& position,
                        const glm::quat& rotation) {
  const Pose pose{position, rotation};
  return Copy(original, parent, &pose);
}

GameObject* Instantiate(const GameObject& original, const glm::vec3& position,
                        const glm::quat& rotation) {
  return Instantiate(original, nullptr, position, rotation);
}

}  // namespace engine
