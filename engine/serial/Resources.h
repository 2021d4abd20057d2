#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Ref.h"
#include "engine/serial/ResourceRequest.h"

namespace engine {

class Template;

// What a caller asks Resources for: the C++ type it will use the asset as.
struct AssetType {
  std::type_index type;
  bool isTemplate;                       // names the asset "template" in messages
  bool (*accepts)(const Object* asset);  // nullptr: anything

  template <typename T>
  static AssetType Of() {
    return {typeid(T), std::is_same_v<T, Template>,
            [](const Object* asset) { return dynamic_cast<const T*>(asset) != nullptr; }};
  }
};

// Content loaded by path from the Resources folder: templates (a document holding one object
// record) and configuration assets (a document whose "type" names a registered asset class).
// A path is "Stages/Rink 02" for the file <root>/Stages/Rink 02.json.
//
// A loaded asset is cached and the same object comes back until it is unloaded; unloading
// destroys it, so every Ref to it reads empty. A path that cannot be loaded gives an empty Ref
// and one error line naming the file, where in it, and why.
class Resources {
 public:
  template <typename T>
  static Ref<T> Load(std::string_view path) {
    return Ref<T>(dynamic_cast<T*>(LoadObject(path, AssetType::Of<T>())));
  }
  static Object* LoadObject(std::string_view path, const AssetType& type);

  // Reads and parses on a worker thread; the asset is made, and the request's callbacks run,
  // on the main thread in the frame loop (the ResourcesSystem's turn), never inside this call.
  template <typename T>
  static std::shared_ptr<ResourceRequest<T>> LoadAsync(std::string_view path) {
    return std::make_shared<ResourceRequest<T>>(StartLoad(path, AssetType::Of<T>()));
  }

  // True when the path was loaded.
  static bool Unload(std::string_view path);
  // Unloads every asset no Ref points at, including ones that only unloaded assets held;
  // the number unloaded.
  static size_t UnloadUnused();
  // Everything. Pending asynchronous loads are dropped: their requests read done and empty,
  // and their callbacks do not run.
  static void UnloadAll();
  static bool IsLoaded(std::string_view path);
  // The path a loaded asset came from; empty for anything else.
  static std::string PathOf(const Object* asset);

  // Where documents are found. Both default to the content folder below the working
  // directory; the runner points them at the real one.
  static void SetContentRoot(const std::filesystem::path& assetsDir);  // Resources/, scenes/
  static void SetRoot(std::filesystem::path resourcesDir);
  static const std::filesystem::path& Root();
  static void SetScenesRoot(std::filesystem::path scenesDir);
  static const std::filesystem::path& ScenesRoot();
  static std::filesystem::path FileOf(std::string_view path);

  // Finishes the asynchronous loads whose documents have been read. The ResourcesSystem calls
  // this once a frame.
  static void Update();
  static size_t PendingLoads();

 private:
  friend class ReadContext;
  friend class JsonSceneSource;

  static std::shared_ptr<detail::PendingLoad> StartLoad(std::string_view path,
                                                        const AssetType& type);
  // As LoadObject, without logging: `error` gets the line that would have been logged.
  static Object* Acquire(std::string_view path, const AssetType& type, std::string& error);
  // Assets loaded for a document that then fails are unloaded with it, so a refused document
  // leaves nothing behind.
  static void BeginDocument(std::string path);
  static void EndDocument(bool keep);
};

}  // namespace engine
