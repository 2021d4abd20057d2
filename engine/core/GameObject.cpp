/*
 * Keeps a scene object's components, hierarchy links and activity in step. Switching an object or
 * attaching a component leads to RefreshComponent, which compares the wanted state with the
 * component's flags and fires only the hooks that are due; RefreshActiveState carries a change
 * down through the children. Typed lookups are cached as a flat run of heads and matches, so a
 * change to the component list must be followed by ForgetLookups, or the cache would keep pointers
 * to components that have left.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/LiveCount.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {
  // The transform goes straight into the list, so it is component 0 and is refreshed ahead of the
  // others. components_ owns it; transform_ only borrows it.
  auto transform = std::make_unique<Transform>();
  transform->gameObject_ = this;
  transform_ = transform.get();
  components_.push_back(std::move(transform));
  LiveCount::Up(LiveCount::kGameObjects);
}

GameObject::~GameObject() {
  LiveCount::Down(LiveCount::kGameObjects);
  ReleaseLifeline();
  // Children are owned through the transform; they go before the rest of this object.
  components_.clear();
}

// Valid layers are 0 to 31, so the -1 that NameToLayer gives for an unknown name is refused here.
bool GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= Layers::kCount) return false;
  layer_ = layer;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveState();
}

GameObject* GameObject::Parent() const {
  const Transform* parent = transform_->parent();
  return parent != nullptr ? parent->gameObject() : nullptr;
}

size_t GameObject::ChildCount() const {
  return transform_->ChildCount();
}

GameObject* GameObject::Child(size_t index) const {
  Transform* child = transform_->GetChild(index);
  return child != nullptr ? child->gameObject() : nullptr;
}

std::string GameObject::HierarchyPath() const {
  std::string path = Name();
  for (const GameObject* parent = Parent(); parent != nullptr; parent = parent->Parent()) {
    path = parent->Name() + "/" + path;
  }
  return path;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, uint32_t hookMask) {
  if (!component) return nullptr;
  Component* raw = component.get();
  raw->gameObject_ = this;
  raw->hookMask_ = hookMask;
  components_.push_back(std::move(component));
  // Must come before the refresh: OnCreate and OnEnable may look components up and have to find
  // this one. On an inactive object both hooks wait until RefreshActiveState turns it on.
  ForgetLookups();
  if (activeInHierarchy_) RefreshComponent(*raw);
  return raw;
}

// Hands ownership to the caller without firing OnDisable or OnCreate; nullptr when the component
// is not in this object's list.
std::unique_ptr<Component> GameObject::DetachComponent(Component* component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const auto& owned) { return owned.get() == component; });
  if (it == components_.end()) return nullptr;
  std::unique_ptr<Component> owned = std::move(*it);
  components_.erase(it);
  ForgetLookups();
  return owned;
}

namespace {

// Walks from head to head, skipping the matches between. With two matches for A and none for B,
// A's head is at 0, its matches at 1 and 2, and B's head at 3. A type with no matches is still
// found, with count 0. On a miss, count holds whatever the last head said, so the caller resets
// it.
const GameObject::LookupMatch* FindLookup(const GameObject::LookupMatch* slots, size_t size,
                                          const void* type, size_t& count) {
  for (size_t at = 0; at < size;) {
    const GameObject::LookupMatch& head = slots[at];
    count = reinterpret_cast<uintptr_t>(head.cast);
    if (static_cast<const void*>(head.component) == type) return slots + at + 1;
    at += 1 + count;
  }
  return nullptr;
}

}  // namespace

GameObject::Matches GameObject::LookupFurther(TypeKey type, void* (*cast)(Component*)) const {
  size_t count = 0;
  if (const LookupMatch* found = FindLookup(inlineLookups_, inlineLookupCount_, type, count)) {
    return {found, count};
  }
  if (const LookupMatch* found = FindLookup(lookups_.data(), lookups_.size(), type, count)) {
    return {found, count};
  }
  // A miss: the head and the matches go to the end of the list, then inside the object when
  // they fit there whole.
  count = 0;
  const size_t headAt = lookups_.size();
  // The head goes in before its count is known and is filled in after the scan, through its index
  // because push_back may move the list.
  lookups_.push_back({static_cast<Component*>(const_cast<void*>(type)), nullptr});
  for (const auto& component : components_) {
    if (component->destroying_) continue;
    if (void* match = cast(component.get())) {
      lookups_.push_back({component.get(), match});
      ++count;
    }
  }
  lookups_[headAt].cast = reinterpret_cast<void*>(static_cast<uintptr_t>(count));
  // Only a list holding just this type moves inside, since the whole list is copied and cleared.
  // With 4 of the 8 slots used, three matches fit (4 + 1 + 3 = 8) and four spill; once one type
  // has spilled, later new types join it in the list.
  if (headAt == 0 && inlineLookupCount_ + 1 + count <= kInlineLookups) {
    std::copy(lookups_.begin(), lookups_.end(), inlineLookups_ + inlineLookupCount_);
    inlineLookupCount_ += 1 + count;
    lookups_.clear();
    return {inlineLookups_ + inlineLookupCount_ - count, count};
  }
  return {lookups_.data() + headAt + 1, count};
}

void GameObject::ForgetLookups() const {
  // Cleared, not freed: an object whose components come and go keeps its capacity.
  inlineLookupCount_ = 0;
  lookups_.clear();
}

void GameObject::SetScene(Scene* scene) {
  scene_ = scene;
  for (size_t i = 0; i < ChildCount(); ++i)
    Child(i)->SetScene(scene);
}

void GameObject::RefreshComponent(Component& component) {
  Engine* engine = Engine::Current();
  if (activeInHierarchy_ && !component.destroying_ && !component.created_) {
    // Set before the hook runs, so a refresh started from inside OnCreate does not call it a
    // second time. live_ below follows the same rule.
    component.created_ = true;
    CallGuarded(&component, "OnCreate", [&] { component.OnCreate(); });
  }
  // Read after OnCreate, which may have switched the component or its object off again.
  const bool live = activeInHierarchy_ && component.enabled_ && !component.destroying_;
  if (live && !component.live_) {
    component.live_ = true;
    ++Component::liveChanges_;
    if (engine != nullptr) engine->Register(component);
    CallGuarded(&component, "OnEnable", [&] { component.OnEnable(); });
  } else if (!live && component.live_) {
    component.live_ = false;
    ++Component::liveChanges_;
    if (engine != nullptr) engine->Unregister(component);
    CallGuarded(&component, "OnDisable", [&] { component.OnDisable(); });
  }
  // A routine belongs to its object's activity, not to the component's own switch.
  if (!activeInHierarchy_ && component.routineCount_ > 0 && engine != nullptr) {
    engine->StopRoutines(component);
  }
}

void GameObject::RefreshActiveState() {
  const GameObject* parent = Parent();
  // A root has no parent to ask, so its scene decides. Switching on a child of an inactive parent
  // changes only activeSelf_: the result is still false and no hook fires.
  const bool upstream =
      parent != nullptr ? parent->activeInHierarchy_ : (scene_ != nullptr && scene_->IsLive());
  const bool active = activeSelf_ && !destroying_ && upstream;
  if (active == activeInHierarchy_) return;
  activeInHierarchy_ = active;
  // Indices, not iterators: hooks may add components or children while this runs.
  for (size_t i = 0; i < components_.size(); ++i) {
    // The nested call has already refreshed this object for the newer state, so going on would
    // only repeat its work.
    if (activeInHierarchy_ != active) return;  // a hook flipped the object back; that call won
    RefreshComponent(*components_[i]);
  }
  for (size_t i = 0; i < ChildCount(); ++i) {
    if (activeInHierarchy_ != active) return;
    Child(i)->RefreshActiveState();
  }
}

}  // namespace engine
