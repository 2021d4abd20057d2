#pragma once

#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace QuillLibrary {

// Component lookups the engine does not offer directly.
class Components {
 public:
  static constexpr std::string_view kTagMissing = "Value cannot be null or empty. Parameter: tag";

  template <typename T>
  static T* GetOrAddComponent(engine::GameObject& object) {
    if (T* found = object.GetComponent<T>()) return found;
    return object.AddComponent<T>();
  }

  // For each object, its component of type T (nullptr where it has none).
  template <typename T, typename Objects>
  static std::vector<T*> GetComponents(const Objects& objects) {
    std::vector<T*> found;
    for (engine::GameObject* object : objects)
      found.push_back(object != nullptr ? object->GetComponent<T>() : nullptr);
    return found;
  }

  // The first T in the parent's subtree (the parent included, depth-first) whose object
  // carries the tag.
  template <typename T>
  static T* FindComponentInChildWithTag(const engine::GameObject& parent, std::string_view tag,
                                        bool includeInactive = false) {
    RequireTag(tag);
    for (T* each : parent.GetComponentsInChildren<T>(includeInactive)) {
      if (each->CompareTag(tag)) return each;
    }
    return nullptr;
  }

  template <typename T>
  static std::vector<T*> FindComponentsInChildrenWithTag(const engine::GameObject& parent,
                                                         std::string_view tag,
                                                         bool includeInactive = false) {
    RequireTag(tag);
    std::vector<T*> found;
    for (T* each : parent.GetComponentsInChildren<T>(includeInactive)) {
      if (each->CompareTag(tag)) found.push_back(each);
    }
    return found;
  }

 private:
  static void RequireTag(std::string_view tag) {
    if (tag.empty()) throw std::invalid_argument(std::string(kTagMissing));
  }
};

}  // namespace QuillLibrary
