#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

 protected:
  // Called by the engine when the object stops existing for the game.
  void ReleaseLifeline() { lifeline_->target = nullptr; }

 private:
  template <typename T>
  friend class Ref;
  friend class Engine;

  std::string name_;
  uint64_t instanceId_;
  std::shared_ptr<detail::Lifeline> lifeline_;
};

}  // namespace engine
