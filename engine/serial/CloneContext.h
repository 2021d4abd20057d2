#pragma once

#include <cstddef>
#include <unordered_map>

namespace engine {

class Object;
class Registry;

// State of copying a hierarchy: which copy stands for which original, so that references
// between the originals become references between the copies. Anything outside the copied
// hierarchy (assets, other scene objects) stays shared.
class CloneContext {
 public:
  explicit CloneContext(const Registry& registry) : registry(registry) {}

  const Registry& registry;

  // Room for `count` mappings, so that a large hierarchy is not rehashed as it is copied.
  void Reserve(size_t count) { copies_.reserve(count); }
  void Map(const Object& original, Object& copy) { copies_[&original] = &copy; }
  Object* CopyOf(Object* original) const {
    const auto found = copies_.find(original);
    return found != copies_.end() ? found->second : original;
  }

 private:
  std::unordered_map<const Object*, Object*> copies_;
};

}  // namespace engine
