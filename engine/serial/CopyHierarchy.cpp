/*
 * Copies a tree of game objects in two passes that share a CloneContext. CopyTree goes depth
 * first, making each object with its components, mapping originals to copies and listing the
 * component pairs. CopyHierarchy then walks that list and copies the declared fields, by which
 * time the map is complete. A failure in the first pass returns nullptr up through every level,
 * and no field is copied.
 */
#include "engine/serial/CopyHierarchy.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/serial/CloneContext.h"
#include "engine/serial/Registry.h"

namespace engine {
namespace {

// A pair waiting for the second pass, with its type kept so that it need not be looked up again.
// The pointers own nothing.
struct ComponentCopy {
  Component* original;
  Component* copy;
  const TypeInfo* type;
};

// The registry's entry for each component type met so far: a stage holds thousands of
// components of a dozen types, and the registry hashes a type's name at every look-up.
class TypeCache {
 public:
  explicit TypeCache(const Registry& registry) : registry_(registry) {}
  const TypeInfo* Find(const std::type_info& type) {
    for (const auto& [seen, info] : seen_)
      if (*seen == type) return info;
    // A null result is remembered too. Keeping the address of the type_info is fine, since it
    // lives until the program ends.
    const TypeInfo* info = registry_.Find(type);
    seen_.emplace_back(&type, info);
    return info;
  }

 private:
  const Registry& registry_;
  std::vector<std::pair<const std::type_info*, const TypeInfo*>> seen_;
};

// Copies the hierarchy without its field values, which need every copy to exist first.
GameObject* CopyTree(const GameObject& original, Scene& scene, GameObject* parent,
                     CloneContext& context, TypeCache& types,
                     std::vector<ComponentCopy>& components, std::string& problem) {
  GameObject* copy = scene.CreateGameObject(original.Name(), parent);
  copy->SetTag(original.Tag());
  copy->SetLayer(original.Layer());
  copy->SetActive(original.ActiveSelf());
  Transform& transform = *copy->transform();
  transform.SetLocalPosition(original.transform()->localPosition());
  transform.SetLocalRotation(original.transform()->localRotation());
  transform.SetLocalScale(original.transform()->localScale());
  context.Map(original, *copy);
  // The new object already has its transform, so the loop below skips that component and the pair
  // has to be mapped here for references to it to resolve.
  context.Map(*original.transform(), transform);

  for (const auto& owned : original.Components()) {
    Component* component = owned.get();
    if (component == original.transform() || component->IsDestroyed()) continue;
    const TypeInfo* type = types.Find(typeid(*component));
    // The kind is checked as well because makeComponent is called on the entry next.
    if (type == nullptr || type->kind != TypeKind::Component) {
      problem = "its " + component->TypeName() + " on \"" + original.HierarchyPath() +
                "\" is not a registered component type";
      return nullptr;
    }
    Component* made = copy->AttachComponent(type->makeComponent(), type->hookMask);
    // The enabled flag belongs to the component itself and not to its declared fields, so the
    // second pass would not carry it over.
    made->SetEnabled(component->Enabled());
    context.Map(*component, *made);
    components.push_back(ComponentCopy{component, made, type});
  }
  for (size_t i = 0; i < original.ChildCount(); ++i) {
    if (CopyTree(*original.Child(i), scene, copy, context, types, components, problem) == nullptr) {
      return nullptr;
    }
  }
  return copy;
}

// Objects and components below and at `object`, each of which the copy maps.
size_t CountParts(const GameObject& object) {
  // Components() includes the transform, so an object with two further components counts as 4.
  // Destroyed components are counted though not copied, which makes the total an upper bound.
  size_t count = 1 + object.Components().size();
  for (size_t i = 0; i < object.ChildCount(); ++i)
    count += CountParts(*object.Child(i));
  return count;
}

}  // namespace

GameObject* CopyHierarchy(const GameObject& original, Scene& scene, GameObject* parent,
                          const Registry& registry, std::string& problem) {
  CloneContext context(registry);
  const size_t parts = CountParts(original);
  // With 100 parts this asks for 200 slots and gets a table of 256, so mapping them never triggers
  // a rehash.
  context.Reserve(parts);
  std::vector<ComponentCopy> components;
  components.reserve(parts);
  TypeCache types(registry);
  GameObject* root = CopyTree(original, scene, parent, context, types, components, problem);
  if (root == nullptr) return nullptr;
  for (const ComponentCopy& each : components) {
    // `self` turns each component pointer into the untyped address that the field functions take.
    // Both sides use the same TypeInfo, as the copy was made from the original's exact type.
    const void* from = each.type->self(each.original);
    void* to = each.type->self(each.copy);
    for (const FieldInfo& field : each.type->fields)
      field.copy(from, to, context);
  }
  return root;
}

}  // namespace engine
