#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "game/util/DynamicResourcesItem.h"

namespace QuillLibrary {

// A typed reference to content loaded on demand from the Resources folder. T is a
// configuration asset, or a component at the root of a template (a stage, a skater): Load then
// gives that component of the template, which callers copy with Instantiate. T may be declared
// only where the item is a field; it must be complete where the item is loaded.
//
// The loaded asset is cached until the engine unloads it; a copy of an item starts with an
// empty cache of its own (Resources still hands it the same asset).
template <typename T>
class ResourcesItem : public DynamicResourcesItem {
 public:
  ResourcesItem() = default;
  explicit ResourcesItem(std::string typeName) : DynamicResourcesItem(std::move(typeName)) {}
  ResourcesItem(const ResourcesItem& other) : DynamicResourcesItem(other) {}
  ResourcesItem& operator=(const ResourcesItem& other) {
    DynamicResourcesItem::operator=(other);
    cache_ = std::make_shared<Cache>();
    return *this;
  }

  // The cached asset while it lives; otherwise it is loaded now (nothing for an empty path,
  // or when it cannot be found, with an error line saying why).
  T* Load() {
    if (T* cached = cache_->obj.Get()) return cached;
    if (path.empty()) return nullptr;
    const std::optional<std::string> relative = RequireRelativePath();
    if (!relative) return nullptr;
    T* loaded = nullptr;
    if constexpr (std::is_base_of_v<engine::Component, T>) {
      loaded = RootOf(engine::Resources::Load<engine::Template>(*relative).Get(), *relative, type);
    } else {
      loaded = engine::Resources::Load<T>(*relative).Get();
    }
    cache_->obj.Reset(loaded);
    return loaded;
  }

  // The callback gets the asset on the main loop once it is loaded, or nothing when the loaded
  // object is not a T. Called at once for a cached asset, never for an empty path.
  void LoadAsync(std::function<void(T*)> callback) {
    if (T* cached = cache_->obj.Get()) {
      if (callback) callback(cached);
      return;
    }
    if (path.empty()) return;
    const std::optional<std::string> relative = RequireRelativePath();
    if (!relative) return;
    // The item may be gone (its owner unloaded) by the time the load completes.
    std::weak_ptr<Cache> cache = cache_;
    const auto finish = [cache, callback = std::move(callback)](T* asset) {
      if (auto alive = cache.lock()) alive->obj.Reset(asset);
      if (callback) callback(asset);
    };
    if constexpr (std::is_base_of_v<engine::Component, T>) {
      engine::Resources::LoadAsync<engine::Template>(*relative)->OnCompleted(
          [finish, relative = *relative, typeName = type](engine::Ref<engine::Template> loaded) {
            finish(RootOf(loaded.Get(), relative, typeName));
          });
    } else {
      engine::Resources::LoadAsync<T>(*relative)->OnCompleted(
          [finish](engine::Ref<T> loaded) { finish(loaded.Get()); });
    }
  }

  // Asks the engine to unload the cached asset; true when the item no longer holds a live one.
  bool Unload() {
    if (cache_->obj) {
      if (const std::optional<std::string> relative = RelativePath()) {
        engine::Resources::Unload(*relative);
      }
    }
    return !cache_->obj;
  }

  // The cached asset, without loading.
  explicit operator T*() const { return cache_->obj.Get(); }
  T* Cached() const { return cache_->obj.Get(); }

 private:
  struct Cache {
    engine::Ref<T> obj;
  };

  static T* RootOf(engine::Template* loaded, const std::string& relative,
                   const std::string& typeName) {
    if (loaded == nullptr) return nullptr;
    T* root = loaded->Root().template GetComponent<T>();
    if (root == nullptr) {
      engine::Log::Error(
          "template \"" + relative + "\" has no " +
          (typeName.empty() ? std::string("component of the wanted type") : typeName) +
          " at its root");
    }
    return root;
  }

  std::shared_ptr<Cache> cache_ = std::make_shared<Cache>();
};

}  // namespace QuillLibrary
