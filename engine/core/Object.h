#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every Ref to it; cleared when the object is destroyed so that
// Refs read as empty without the object having to know who points at it.
struct Lifeline {
  Object* target = nullptr;
};
}  // namespace detail

// The root of everything the engine can reference: scene objects, components and assets.
class Object {
 public:
  Object();
  explicit Object(std::string name);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Unique per process, never reused.
  uint64_t InstanceId() const { return instanceId_; }

  // True once the object is gone for every Ref, even if its memory is still being torn down.
  bool IsDestroyed() const { return lifeline_->target == nullptr; }

  // How many Refs point at the object now; Resources unloads assets nothing refers to.
  long RefCount() const { return lifeline_.use_count() - 1; }

  // Calls listener once, when the object stops existing for the game (destroyed, unloaded with
  // its scene, or deleted by its owner), after every Ref to it reads empty; it must not touch
  // the object and must not throw. Lets things bound to an object's lifetime (stream subscriptions)
  // end with it. On an object already gone the listener runs at once and 0 is returned.
  uint64_t AddDestroyListener(std::function<void()> listener);
  // Unknown ids, and ids of listeners that have already run, are ignored.
  void RemoveDestroyListener(uint64_t id);

 protected:
  // Called by the engine when the object stops existing for the game.
  void ReleaseLifeline() {
    lifeline_->target = nullptr;
    if (destroyListeners_) RunDestroyListeners();
  }

 private:
  template <typename T>
  friend class Ref;
  friend class Engine;

  void RunDestroyListeners();

  std::string name_;
  uint64_t instanceId_;
  std::shared_ptr<detail::Lifeline> lifeline_;
  // Allocated by the first listener: most objects never have one.
  std::unique_ptr<std::vector<std::pair<uint64_t, std::function<void()>>>> destroyListeners_;
};

}  // namespace engine
