#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;
class Transform;

// A thing in a scene: a name, a tag, a layer, an active switch, a transform and an ordered list
// of components. It owns its components and, through its transform, its children.
class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  int Layer() const { return layer_; }
  // Out-of-range layers are refused: the object stays where it was.
  bool SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  // Active itself, under active parents, in a scene that is running.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Adds a component of type T. On an object active in a running scene it is created
  // (OnCreate, OnEnable) before this returns.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AttachComponent(std::move(component), HookMaskOf<T>());
    return raw;
  }
  // For factories that only know the type at run time (the component registry).
  Component* AttachComponent(std::unique_ptr<Component> component, uint32_t hookMask);

  template <typename T>
  T* GetComponent() const {
    for (const auto& component : components_) {
      if (auto* found = dynamic_cast<T*>(component.get()); found && !component->destroying_) {
        return found;
      }
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
      if (auto* match = dynamic_cast<T*>(component.get()); match && !component->destroying_) {
        found.push_back(match);
      }
    }
    return found;
  }
  // Depth-first, this object first; inactive objects are skipped unless asked for.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitDepthFirst(includeInactive, [&](const GameObject& object) {
      found = object.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    VisitDepthFirst(includeInactive, [&](const GameObject& object) {
      for (T* match : object.GetComponents<T>())
        found.push_back(match);
      return true;
    });
    return found;
  }
  // This object first, then each parent up to the root.
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // The hierarchy seen from the object (the transform holds the same links).
  GameObject* Parent() const;
  size_t ChildCount() const;
  GameObject* Child(size_t index) const;

  // "Root/Child/This", for log lines and error messages.
  std::string HierarchyPath() const;

  // Visits this object and its descendants in depth-first order while the visitor returns
  // true. Inactive objects (and their subtrees) are skipped unless includeInactive.
  template <typename Visitor>
  bool VisitDepthFirst(bool includeInactive, Visitor&& visitor) const;

 private:
  friend class Component;
  friend class Engine;
  friend class Scene;
  friend class Transform;

  // Re-derives activeInHierarchy for this subtree and fires OnCreate/OnEnable/OnDisable where
  // it changed.
  void RefreshActiveState();
  // Brings one component in line with the object's state and its own switch.
  void RefreshComponent(Component& component);
  void SetScene(Scene* scene);
  std::unique_ptr<Component> DetachComponent(Component* component);

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  std::string tag_ = "Untagged";
  int layer_ = Layers::kDefault;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

namespace engine {

template <typename Visitor>
bool GameObject::VisitDepthFirst(bool includeInactive, Visitor&& visitor) const {
  if (!includeInactive && !activeInHierarchy_) return true;
  if (!visitor(*this)) return false;
  const size_t count = ChildCount();
  for (size_t i = 0; i < count; ++i) {
    if (!Child(i)->VisitDepthFirst(includeInactive, visitor)) return false;
  }
  return true;
}

template <typename T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* object = this; object != nullptr;) {
    if (includeInactive || object->activeInHierarchy_) {
      if (T* found = object->GetComponent<T>()) return found;
    }
    object = object->Parent();
  }
  return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
  return gameObject_ != nullptr ? gameObject_->GetComponent<T>() : nullptr;
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ != nullptr ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_ != nullptr ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace engine

#include "engine/core/Transform.h"
