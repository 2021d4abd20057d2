#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// A set of root objects that load, run and unload together. A scene is built first and only
// starts running (its objects get OnCreate) when the engine makes it live.
class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  bool IsLive() const { return live_; }

  // A new root object (or a child of parent, which must belong to this scene).
  GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
  // Takes a built object (with its subtree) as a new root.
  GameObject* AdoptRoot(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> TakeRoot(GameObject* object);

  size_t RootCount() const { return roots_.size(); }
  std::vector<GameObject*> RootObjects() const;
  size_t RootIndex(const GameObject* object) const;
  void MoveRoot(GameObject* object, size_t index);

  // The first object, depth-first over the roots in order, whose path matches: "Name" finds a
  // root, "Root/Child" walks down from a root.
  GameObject* Find(std::string_view path) const;

  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& root : roots_) {
      if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (const auto& root : roots_) {
      for (T* match : root->GetComponentsInChildren<T>(includeInactive))
        found.push_back(match);
    }
    return found;
  }

  // Number of objects in the scene, all levels included.
  size_t ObjectCount() const;

 private:
  friend class Engine;

  // Making a scene live creates and enables its active objects in hierarchy order; taking it
  // down disables them. Objects are not destroyed by either.
  void SetLive(bool live);
  void DestroyAllObjects();

  std::string name_;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
