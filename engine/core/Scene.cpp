/*
 * Owns the root objects of a scene and keeps their order; deeper objects are owned by their
 * parents' transforms. New objects are first attached to a parent or to the root list, then told
 * their scene, and only then have their active state refreshed. Going live or being taken down is
 * a flag change followed by the same refresh on each root.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

// Popping one by one fixes the order as last root first, which the vector's own destructor does
// not promise.
Scene::~Scene() {
  // Objects of a scene that never ran (or was taken down) go without hooks.
  while (!roots_.empty())
    roots_.pop_back();
}

GameObject* Scene::CreateGameObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(std::move(name));
  if (parent == nullptr) return AdoptRoot(std::move(object));
  if (parent->scene() != this) {
    Log::Error("cannot create a child under an object of another scene", parent);
    return nullptr;
  }
  // Kept because ownership moves into the parent on the next line.
  GameObject* raw = object.get();
  parent->transform()->AdoptChild(std::move(object), parent->ChildCount());
  raw->SetScene(this);
  raw->RefreshActiveState();
  return raw;
}

GameObject* Scene::AdoptRoot(std::unique_ptr<GameObject> object) {
  GameObject* raw = object.get();
  roots_.push_back(std::move(object));
  raw->SetScene(this);
  raw->RefreshActiveState();
  return raw;
}

// Hands ownership to the caller, or returns null if the object is not a root here. The object's
// own scene pointer is left alone, which lets MoveRoot put it back without further work.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* object) {
  auto it = std::find_if(roots_.begin(), roots_.end(),
                         [&](const auto& owned) { return owned.get() == object; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> roots;
  roots.reserve(roots_.size());
  for (const auto& root : roots_)
    roots.push_back(root.get());
  return roots;
}

size_t Scene::RootIndex(const GameObject* object) const {
  for (size_t i = 0; i < roots_.size(); ++i) {
    if (roots_[i].get() == object) return i;
  }
  // The root count stands for "not found".
  return roots_.size();
}

void Scene::MoveRoot(GameObject* object, size_t index) {
  std::unique_ptr<GameObject> owned = TakeRoot(object);
  if (!owned) return;
  // The index counts positions after the removal: moving A to 1 in A, B, C gives B, A, C. Larger
  // values mean the end.
  index = std::min(index, roots_.size());
  roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

GameObject* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->Name() != rootName) continue;
    if (slash == std::string_view::npos) return root.get();
    // Roots may share a name, so a failed walk under one goes on to the next match.
    if (Transform* found = root->transform()->Find(path.substr(slash + 1))) {
      return found->gameObject();
    }
  }
  return nullptr;
}

size_t Scene::ObjectCount() const {
  size_t count = 0;
  for (const auto& root : roots_) {
    root->VisitDepthFirst(true, [&](const GameObject&) {
      ++count;
      return true;
    });
  }
  return count;
}

void Scene::SetLive(bool live) {
  if (live_ == live) return;
  live_ = live;
  // Indexing with the size read anew each pass still works if roots_ grows during a refresh, where
  // iterators could be invalidated.
  for (size_t i = 0; i < roots_.size(); ++i)
    roots_[i]->RefreshActiveState();
}

void Scene::DestroyAllObjects() {
  Engine* engine = Engine::Current();
  while (!roots_.empty()) {
    GameObject* root = roots_.back().get();
    if (engine != nullptr) {
      engine->DestroyImmediate(root);
    } else {
      roots_.pop_back();
    }
  }
}

}  // namespace engine
