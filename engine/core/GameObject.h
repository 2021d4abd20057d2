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

  // A lookup's matches: the component, and the same object as the type asked for.
  struct LookupMatch {
    Component* component;
    void* cast;
  };
  // Lookups by type keep what they found, per type, until the object's components change:
  // the first lookup of a type scans with dynamic_cast, later ones compare one pointer per
  // type already asked for. Per-frame code can therefore ask every frame.
  template <typename T>
  T* GetComponent() const {
    const Matches found = Lookup(TypeKeyOf<T>(), &CastTo<T>);
    return found.count > 0 ? static_cast<T*>(found.first[0].cast) : nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (T* match : ComponentsOf<T>())
      found.push_back(match);
    return found;
  }
  // The components of type T, in order, without copying them out. Valid until a component
  // is added to or removed from this object.
  template <typename T>
  class ComponentRange {
   public:
    class iterator {
     public:
      explicit iterator(const LookupMatch* at) : at_(at) {}
      T* operator*() const { return static_cast<T*>(at_->cast); }
      iterator& operator++() {
        ++at_;
        return *this;
      }
      bool operator==(const iterator& other) const { return at_ == other.at_; }

     private:
      const LookupMatch* at_;
    };
    ComponentRange(const LookupMatch* first, size_t count) : first_(first), count_(count) {}
    iterator begin() const { return iterator(first_); }
    iterator end() const { return iterator(first_ + count_); }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    T* operator[](size_t i) const { return static_cast<T*>(first_[i].cast); }
    // The i-th match as a component (T may be an interface that is not one).
    Component* ComponentAt(size_t i) const { return first_[i].component; }

   private:
    const LookupMatch* first_;
    size_t count_;
  };
  template <typename T>
  ComponentRange<T> ComponentsOf() const {
    const Matches found = Lookup(TypeKeyOf<T>(), &CastTo<T>);
    return ComponentRange<T>(found.first, found.count);
  }
  // The first enabled component of type T on an active object, or nullptr.
  template <typename T>
  T* GetLiveComponent() const {
    const ComponentRange<T> found = ComponentsOf<T>();
    for (size_t i = 0; i < found.size(); ++i) {
      if (found.ComponentAt(i)->IsActiveAndEnabled()) return found[i];
    }
    return nullptr;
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

  // One key per C++ type: the address of a variable of its own.
  using TypeKey = const void*;
  template <typename T>
  static TypeKey TypeKeyOf() {
    static const char key = 0;
    return &key;
  }
  template <typename T>
  static void* CastTo(Component* component) {
    return static_cast<void*>(dynamic_cast<T*>(component));
  }
  struct Matches {
    const LookupMatch* first;
    size_t count;
  };
  // The type asked for first (a user-interface element's box, say) is found without a call.
  Matches Lookup(TypeKey type, void* (*cast)(Component*)) const {
    if (inlineLookupCount_ > 0 && static_cast<const void*>(inlineLookups_[0].component) == type) {
      return {inlineLookups_ + 1, reinterpret_cast<uintptr_t>(inlineLookups_[0].cast)};
    }
    return LookupFurther(type, cast);
  }
  Matches LookupFurther(TypeKey type, void* (*cast)(Component*)) const;
  // Called whenever components_ or a component's destroying_ changes.
  void ForgetLookups() const;

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  std::string tag_ = "Untagged";
  int layer_ = Layers::kDefault;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  std::vector<std::unique_ptr<Component>> components_;
  // Per type asked for, a head (the type key in `component`, the match count in `cast`) and
  // then its matches. The first few sit inside the object, where a walk over the hierarchy
  // already reads; the rest spill into the list.
  static constexpr size_t kInlineLookups = 8;
  mutable LookupMatch inlineLookups_[kInlineLookups] = {};
  mutable size_t inlineLookupCount_ = 0;
  mutable std::vector<LookupMatch> lookups_;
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

// Here, where GameObject is complete: per-frame code asks for it often.
inline Transform* Component::transform() const {
  return gameObject_ != nullptr ? gameObject_->transform() : nullptr;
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
