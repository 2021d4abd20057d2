#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Collider;
class GameObject;
class Routine;
class RoutineHandle;
class Transform;

// Which per-frame hooks a component type overrides. Only components that override a hook are
// visited for it, so a component without OnUpdate costs nothing per frame.
enum HookBits : uint32_t {
  kHookFirstFrame = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookFixedUpdate = 1u << 3,
  kHookTrigger = 1u << 4,
};

// Behaviour attached to a GameObject. The hooks fire at these moments (see the frame order in
// Engine.h):
//   OnCreate      once, the first time the object is active in a live scene; every sibling
//                 component of the object exists, children may not have had theirs yet.
//   OnEnable      after OnCreate, and each time the component becomes active again.
//   OnFirstFrame  once, before the first OnUpdate, in the frame after creation; every object
//                 of the scene that loaded with it has had OnCreate.
//   OnUpdate / OnLateUpdate / OnFixedUpdate   per frame / after all updates / per physics step.
//   OnTriggerEnter / OnTriggerExit            trigger contacts, after the physics step.
//   OnDisable     when the component or its object stops being active, or before OnDestroy.
//   OnDestroy     when destroyed, only if OnCreate ran.
class Component : public Object {
 public:
  Component();
  ~Component() override;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  GameObject* gameObject() const { return gameObject_; }
  inline Transform* transform() const;

  // The component's own switch; it takes part in the frame only while enabled and its object
  // is active in the hierarchy.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return live_; }

  // The registered type name where the type is registered, else the demangled C++ name.
  virtual std::string TypeName() const;

  // Lookups on the owning object, for brevity in game code.
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const;
  bool CompareTag(std::string_view tag) const;

  // Timed sequences. A routine runs at once up to its first wait and then resumes in the
  // routine phase of each frame. It ends when this component's object is deactivated or
  // destroyed; a failure inside it is logged with this component as context and ends it alone.
  // Defined with the scheduler in routine/, which sits above core: callers include
  // engine/routine/Routine.h for the types.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  uint32_t HookMask() const { return hookMask_; }

  // Counts every component going live or stopping, anywhere: whoever keeps raw pointers to
  // live components across frames (the user interface's placement) can tell that one of them
  // may be gone.
  static uint64_t LiveChanges() { return liveChanges_; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class RoutineScheduler;
  friend struct HookList;

  GameObject* gameObject_ = nullptr;
  uint32_t hookMask_ = 0;
  bool enabled_ = true;
  bool created_ = false;  // OnCreate ran
  bool live_ = false;     // OnEnable ran and OnDisable has not since
  bool started_ = false;  // OnFirstFrame ran (or the type has no per-frame hooks)
  bool destroying_ = false;
  bool pendingFirstFrame_ = false;
  int routineCount_ = 0;
  int hookSlots_[4] = {-1, -1, -1, -1};
  static inline uint64_t liveChanges_ = 0;
};

template <typename T>
constexpr uint32_t HookMaskOf() {
  static_assert(std::is_base_of_v<Component, T>);
  using Plain = void (Component::*)();
  using Contact = void (Component::*)(Collider&);
  uint32_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnFirstFrame), Plain>) mask |= kHookFirstFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnUpdate), Plain>) mask |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), Plain>) mask |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), Plain>) mask |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), Contact> ||
                !std::is_same_v<decltype(&T::OnTriggerExit), Contact>) {
    mask |= kHookTrigger;
  }
  return mask;
}

}  // namespace engine

// Lookups on the owner are defined with GameObject.
#include "engine/core/GameObject.h"
