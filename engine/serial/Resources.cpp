/*
 * Keeps one process-wide cache of assets keyed by content path and fills it from JSON documents. A
 * synchronous load runs from LoadObject through Acquire to Build, while an asynchronous one is
 * queued by StartLoad and built by a later Update. Both put Build between BeginDocument and
 * EndDocument, whose stack lets Acquire detect reference loops and lets a refused document take
 * back what it brought into the cache. The cache owns the assets, so erasing an entry destroys its
 * asset. The shared state has no lock, so calls that touch it must stay on one thread.
 */
#include "engine/serial/Resources.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/serial/ContentPath.h"
#include "engine/serial/DocumentFile.h"
#include "engine/serial/DocumentReader.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Template.h"

namespace engine {
namespace {

struct LoadingDocument {
  std::string path;
  std::vector<std::string> added;  // cached while this document loaded
};

// The less<> comparator lets the cache be searched with a string_view without making a string
// first. The loading stack has its innermost document last.
struct State {
  std::filesystem::path root = "assets/Resources";
  std::filesystem::path scenesRoot = "assets/scenes";
  std::map<std::string, std::unique_ptr<Object>, std::less<>> cache;
  std::vector<LoadingDocument> loading;
  std::vector<std::shared_ptr<detail::PendingLoad>> pending;
};

// Built on first call, so it is ready even when another file's static initialiser asks for it.
State& Get() {
  static State state;
  return state;
}

DocumentName NameFor(std::string_view path, const AssetType& type, std::string file = {}) {
  return DocumentName{type.isTemplate ? "template" : "asset", std::string(path), std::move(file)};
}

// The typeid of a polymorphic reference gives the asset's real class, so the message names what
// was loaded rather than Object.
std::string Mismatch(const Object& asset, const AssetType& type) {
  const Registry& registry = Registry::Default();
  return "is a " + registry.NameOf(typeid(asset)) + ", not a " + registry.NameOf(type.type);
}

// Makes the asset a parsed document describes: a configuration asset when it names a "type",
// else a template. nullptr with `error` set when the document is refused.
std::unique_ptr<Object> Build(std::string_view path, const ParsedDocument& parsed,
                              const AssetType& type, const DocumentName& name, std::string& error) {
  if (!parsed.Ok()) {
    error = name.ErrorLine(parsed.pointer, parsed.problem);
    return nullptr;
  }
  ReadContext context(Registry::Default(), name);
  DocumentReader reader(context);
  std::unique_ptr<Object> asset;
  if (parsed.json.is_object() && parsed.json.contains("type")) {
    asset = reader.ReadAsset(parsed.json);
    if (asset) asset->SetName(std::string(path));
  } else {
    // The hierarchy is read into a scene of its own, which the template then owns. If reading
    // fails, the scene and anything already made in it go when this block ends.
    auto holder = std::make_unique<Scene>(std::string(path));
    if (GameObject* root = reader.ReadObject(parsed.json, *holder)) {
      asset = std::make_unique<Template>(std::string(path), std::move(holder), *root);
    }
  }
  if (!asset) {
    error = context.ErrorLine();
    return nullptr;
  }
  // Checked before the asset reaches the cache, so one of the wrong type is destroyed on return
  // and the path stays unloaded.
  if (type.accepts != nullptr && !type.accepts(asset.get())) {
    error = name.ErrorLine("", Mismatch(*asset, type));
    return nullptr;
  }
  return asset;
}

}  // namespace

void Resources::BeginDocument(std::string path) {
  Get().loading.push_back(LoadingDocument{std::move(path), {}});
}

// Pops the innermost document; each call must match one BeginDocument, since back() on an empty
// stack is undefined. With keep false, the assets cached on its behalf are erased.
void Resources::EndDocument(bool keep) {
  State& state = Get();
  LoadingDocument done = std::move(state.loading.back());
  state.loading.pop_back();
  if (!keep) {
    for (const std::string& path : done.added)
      state.cache.erase(path);
    return;
  }
  // The enclosing document inherits the list, because it may still fail. If A loads B and B loads
  // C, finishing B hands both paths to A, and a refusal of A then erases B and C.
  if (!state.loading.empty()) {
    auto& outer = state.loading.back().added;
    outer.insert(outer.end(), done.added.begin(), done.added.end());
  }
}

// Tries the cheap answers first: a malformed path, then a cached asset, then a loop, and only then
// the disk. A cached asset of another type is an error, not a reason to reload.
Object* Resources::Acquire(std::string_view path, const AssetType& type, std::string& error) {
  State& state = Get();
  if (const std::string problem = ContentPath::Problem(path); !problem.empty()) {
    error = NameFor(path, type).ErrorLine("", problem);
    return nullptr;
  }
  const std::filesystem::path file = FileOf(path);
  const DocumentName name = NameFor(path, type, file.string());
  if (const auto cached = state.cache.find(path); cached != state.cache.end()) {
    if (type.accepts != nullptr && !type.accepts(cached->second.get())) {
      error = name.ErrorLine("", Mismatch(*cached->second, type));
      return nullptr;
    }
    return cached->second.get();
  }
  // A document is cached only after it is built, so one still in progress is found here instead.
  // With A, B and C loading and C asking for B, the message lists B, C, B and leaves out A, which
  // is not in the loop.
  const auto loop =
      std::find_if(state.loading.begin(), state.loading.end(),
                   [&](const LoadingDocument& document) { return document.path == path; });
  if (loop != state.loading.end()) {
    // Each document of the loop is named, so that it can be broken wherever suits the content.
    std::string cycle;
    for (auto it = loop; it != state.loading.end(); ++it)
      cycle += Log::Quoted(it->path) + " -> ";
    error = name.ErrorLine("", "it refers back to itself: " + cycle + Log::Quoted(path));
    return nullptr;
  }
  BeginDocument(std::string(path));
  std::unique_ptr<Object> asset = Build(path, DocumentFile::Read(file), type, name, error);
  const bool built = asset != nullptr;
  // Recorded before EndDocument pops the entry, so that an enclosing document learns of this path
  // too.
  if (built) state.loading.back().added.emplace_back(path);
  Object* raw = asset.get();
  if (built) state.cache.emplace(std::string(path), std::move(asset));
  EndDocument(built);
  return raw;
}

Object* Resources::LoadObject(std::string_view path, const AssetType& type) {
  std::string error;
  Object* asset = Acquire(path, type, error);
  if (asset == nullptr) Log::Error(error);
  return asset;
}

std::shared_ptr<detail::PendingLoad> Resources::StartLoad(std::string_view path,
                                                          const AssetType& type) {
  auto load = std::make_shared<detail::PendingLoad>();
  load->path = std::string(path);
  load->type = type.type;
  load->isTemplate = type.isTemplate;
  load->accepts = type.accepts;
  // A refused path or a cached asset needs no reading; Update finishes those at its next turn
  // so that callbacks always run from the loop.
  if (ContentPath::Problem(path).empty() && !IsLoaded(path)) {
#ifdef __EMSCRIPTEN__
    // A page has one thread: the document is read by Update, in the order loads were started.
    constexpr std::launch kReadOn = std::launch::deferred;
#else
    constexpr std::launch kReadOn = std::launch::async;
#endif
    // FileOf runs here, on the calling thread, so the worker gets a finished file name and never
    // reads the shared root.
    load->reading = std::async(kReadOn, [file = FileOf(path)] { return DocumentFile::Read(file); });
  }
  Get().pending.push_back(load);
  return load;
}

void Resources::Update() {
  State& state = Get();
  std::vector<std::shared_ptr<detail::PendingLoad>> pending;
  // Taking the whole queue first lets callbacks start new loads without disturbing this iteration.
  pending.swap(state.pending);
  std::vector<std::shared_ptr<detail::PendingLoad>> waiting;
  for (auto& load : pending) {
    // A deferred read is never "ready": it is read here, when its turn comes.
    if (load->reading.valid() &&
        load->reading.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) {
      waiting.push_back(load);
      continue;
    }
    const AssetType type{load->type, load->isTemplate, load->accepts};
    std::string error;
    Object* asset = nullptr;
    // The path may have been cached since the load was queued; building it again would duplicate
    // an asset that others already hold. The opposite also happens: a load queued without a read,
    // whose asset was unloaded since, is read synchronously by Acquire.
    if (load->reading.valid() && !IsLoaded(load->path)) {
      const ParsedDocument parsed = load->reading.get();
      const std::filesystem::path file = FileOf(load->path);
      const DocumentName name = NameFor(load->path, type, file.string());
      BeginDocument(load->path);
      std::unique_ptr<Object> built = Build(load->path, parsed, type, name, error);
      if (built) {
        state.loading.back().added.push_back(load->path);
        asset = built.get();
        state.cache.emplace(load->path, std::move(built));
      }
      EndDocument(asset != nullptr);
    } else {
      // Refused paths, cached assets, and paths a synchronous load got to first.
      asset = Acquire(load->path, type, error);
    }
    if (asset == nullptr) Log::Error(error);
    load->asset.Reset(asset);
    // Asset and done are set before any callback runs, so a callback added from within another
    // runs at once and is not appended to a list being walked.
    load->done = true;
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(load->callbacks);
    for (auto& callback : callbacks)
      CallGuarded(nullptr, "resource load callback", callback);
  }
  // Loads started by callbacks joined state.pending meanwhile; keep the older ones first.
  waiting.insert(waiting.end(), state.pending.begin(), state.pending.end());
  state.pending = std::move(waiting);
}

size_t Resources::PendingLoads() {
  return Get().pending.size();
}

bool Resources::Unload(std::string_view path) {
  State& state = Get();
  const auto found = state.cache.find(path);
  if (found == state.cache.end()) return false;
  state.cache.erase(found);
  return true;
}

size_t Resources::UnloadUnused() {
  State& state = Get();
  size_t unloaded = 0;
  // Unloading a template can leave the assets only it referred to unused in turn.
  for (bool again = true; again;) {
    again = false;
    // If "Z" holds the only Ref to "A", the first pass skips "A" and erases "Z", the second erases
    // "A", and a third finds nothing and ends the loop with 2.
    for (auto it = state.cache.begin(); it != state.cache.end();) {
      if (it->second->RefCount() == 0) {
        it = state.cache.erase(it);
        ++unloaded;
        again = true;
      } else {
        ++it;
      }
    }
  }
  return unloaded;
}

void Resources::UnloadAll() {
  State& state = Get();
  std::vector<std::shared_ptr<detail::PendingLoad>> pending;
  pending.swap(state.pending);
  for (auto& load : pending) {
    // Blocks until a worker has finished its file; a deferred read is carried out here and its
    // result dropped.
    if (load->reading.valid()) load->reading.wait();
    load->done = true;
    load->callbacks.clear();
  }
  state.cache.clear();
}

bool Resources::IsLoaded(std::string_view path) {
  return Get().cache.contains(path);
}

// A linear search by address, so its cost grows with the cache.
std::string Resources::PathOf(const Object* asset) {
  if (asset == nullptr) return {};
  for (const auto& [path, cached] : Get().cache) {
    if (cached.get() == asset) return path;
  }
  return {};
}

void Resources::SetContentRoot(const std::filesystem::path& assetsDir) {
  SetRoot(assetsDir / "Resources");
  SetScenesRoot(assetsDir / "scenes");
}

void Resources::SetRoot(std::filesystem::path resourcesDir) {
  Get().root = std::move(resourcesDir);
}

const std::filesystem::path& Resources::Root() {
  return Get().root;
}

void Resources::SetScenesRoot(std::filesystem::path scenesDir) {
  Get().scenesRoot = std::move(scenesDir);
}

const std::filesystem::path& Resources::ScenesRoot() {
  return Get().scenesRoot;
}

// The extension is appended, not replaced, so a dot in the name survives: "v1.2" becomes
// "v1.2.json".
std::filesystem::path Resources::FileOf(std::string_view path) {
  return Get().root / (std::string(path) + ".json");
}

}  // namespace engine
