#include "engine/serial/Instantiate.h"

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/serial/CloneContext.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Template.h"

namespace engine {
namespace {

struct Pose {
  glm::vec3 position;
  glm::quat rotation;
};

struct ComponentCopy {
  Component* original;
  Component* copy;
  const TypeInfo* type;
};

// Copies the hierarchy without its field values, which need every copy to exist first.
GameObject* CopyTree(const GameObject& original, Scene& staging, GameObject* parent,
                     CloneContext& context, std::vector<ComponentCopy>& components,
                     std::string& problem) {
  GameObject* copy = staging.CreateGameObject(original.Name(), parent);
  copy->SetTag(original.Tag());
  copy->SetLayer(original.Layer());
  copy->SetActive(original.ActiveSelf());
  Transform& transform = *copy->transform();
  transform.SetLocalPosition(original.transform()->localPosition());
  transform.SetLocalRotation(original.transform()->localRotation());
  transform.SetLocalScale(original.transform()->localScale());
  context.Map(original, *copy);
  context.Map(*original.transform(), transform);

  for (const auto& owned : original.Components()) {
    Component* component = owned.get();
    if (component == original.transform() || component->IsDestroyed()) continue;
    const TypeInfo* type = context.registry.Find(typeid(*component));
    if (type == nullptr || type->kind != TypeKind::Component) {
      problem = "its " + component->TypeName() + " on \"" + original.HierarchyPath() +
                "\" is not a registered component type";
      return nullptr;
    }
    Component* made = copy->AttachComponent(type->makeComponent(), type->hookMask);
    made->SetEnabled(component->Enabled());
    context.Map(*component, *made);
    components.push_back(ComponentCopy{component, made, type});
  }
  for (size_t i = 0; i < original.ChildCount(); ++i) {
    if (CopyTree(*original.Child(i), staging, copy, context, components, problem) == nullptr) {
      return nullptr;
    }
  }
  return copy;
}

GameObject* Copy(const GameObject& original, Transform* parent, const Pose* pose) {
  const auto fail = [&](const std::string& problem) -> GameObject* {
    Log::Error("cannot instantiate \"" + original.Name() + "\": " + problem);
    return nullptr;
  };
  Engine* engine = Engine::Current();
  Scene* target = parent != nullptr ? parent->gameObject()->scene()
                                    : (engine != nullptr ? engine->ActiveScene() : nullptr);
  if (target == nullptr) {
    return fail(parent != nullptr ? "the parent is in no scene" : "there is no running engine");
  }

  Scene staging("Instantiate");
  CloneContext context(Registry::Default());
  std::vector<ComponentCopy> components;
  std::string problem;
  GameObject* root = CopyTree(original, staging, nullptr, context, components, problem);
  if (root == nullptr) return fail(problem);
  for (const ComponentCopy& each : components) {
    const void* from = each.type->self(each.original);
    void* to = each.type->self(each.copy);
    for (const FieldInfo& field : each.type->fields)
      field.copy(from, to, context);
  }

  // Placed switched off so that the copy meets the scene only once it hangs where it belongs;
  // switching it back on then creates it in hierarchy order.
  const bool active = root->ActiveSelf();
  root->SetActive(false);
  GameObject* placed = target->AdoptRoot(staging.TakeRoot(root));
  if (parent != nullptr) placed->transform()->SetParent(parent, false);
  if (pose != nullptr) placed->transform()->SetPositionAndRotation(pose->position, pose->rotation);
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
