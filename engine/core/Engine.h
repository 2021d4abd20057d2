#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class RoutineScheduler;
class Store;

// Where each system takes its turn within a phase; lower goes first.
namespace SystemOrder {
inline constexpr int kInput = 100;
inline constexpr int kPhysics = 200;
inline constexpr int kTimers = 300;  // stream timers and delays, after routines
inline constexpr int kTweens = 400;
inline constexpr int kFrameDelays = 500;  // frame-delayed stream deliveries
inline constexpr int kAnimation = 600;
inline constexpr int kRender = 900;
}  // namespace SystemOrder

// A part of the engine that takes its turn in the frame: input, physics, timers, tweens, the
// renderer. Each hook runs once per frame (OnFixedStep once per fixed step) in system order.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnFrameStart() {}  // 1: sample input
  virtual void OnFixedStep() {}   // 2: after every OnFixedUpdate: the physics step, contacts
  virtual void OnAdvance() {}     // 5: after routines: timers, tweens, frame-delayed deliveries
  virtual void OnRender() {}      // 7
  virtual void OnFrameEnd() {}    // 8: before deferred destroys
  // A scene stopped running; systems drop what they held for it.
  virtual void OnSceneUnloaded(Scene& /*scene*/) {}
};

// Builds scenes by name for the engine (the JSON loader in the game; code in tests).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // A built scene that is not running yet, or nullptr after logging why it could not be built.
  virtual std::unique_ptr<Scene> BuildScene(const std::string& name) = 0;
};

// A scene load in progress. It waits at 0.9 for activation once built, the way a loading
// screen expects to hold the switch until it has shown itself.
class AsyncOperation {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool Failed() const { return failed_; }
  bool AllowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  void OnCompleted(std::function<void()> callback) { completed_.push_back(std::move(callback)); }

 private:
  friend class Engine;
  std::string sceneName_;
  std::unique_ptr<Scene> built_;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
  bool allowActivation_ = true;
  std::vector<std::function<void()>> completed_;
};

struct EngineOptions {
  // When set, every frame lasts exactly this long whatever the wall clock says, which makes a
  // run with a given seed repeat exactly.
  std::optional<float> fixedFrameTime = std::nullopt;
  std::optional<uint64_t> seed = std::nullopt;
};

// Components visited by one per-frame hook, in the order they joined. Leaving marks the slot
// empty; the list is compacted when no pass is running, so joining or leaving mid-pass is safe.
struct HookList {
  explicit HookList(int slot) : slot(slot) {}
  void Add(Component* component);
  void Remove(Component* component);
  template <typename Fn>
  void ForEach(Fn&& fn);
  void Compact();
  size_t Size() const { return entries.size() - holes; }

  int slot;
  std::vector<Component*> entries;
  size_t holes = 0;
  int passes = 0;
};

// The running engine: the frame loop, the scenes, the systems. One exists at a time; tests
// make their own.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current() { return current_; }
  // The current engine when it traces published records, else nullptr: one load, as the
  // message broker asks on every publish.
  static Engine* Tracer() { return tracer_; }

  // Runs one frame. realDeltaSeconds is ignored in the deterministic mode.
  void Frame(float realDeltaSeconds = 0.0f);
  void RunFrames(int count);
  const EngineOptions& Options() const { return options_; }

  template <typename T>
  T& AddSystem(std::unique_ptr<T> system, int order) {
    T& added = *system;
    InsertSystem(std::type_index(typeid(T)), std::move(system), order);
    return added;
  }
  template <typename T>
  T* GetSystem() const {
    for (const auto& entry : systems_) {
      if (entry.type == std::type_index(typeid(T))) return static_cast<T*>(entry.system.get());
    }
    return nullptr;
  }
  // The running routines; made with the first one. Defined in routine/.
  RoutineScheduler& Routines();
  const RoutineScheduler& Routines() const;
  // Used by Component and GameObject when a component's routines must end with it.
  void StopRoutines(const Component& component) {
    if (routines_) routines_->StopAll(component);
  }

  // The persistent key-value store. A new engine keeps its values in memory, which is what
  // tests want; the runner hands it the player's file. Defined in store/.
  Store& GetStore();
  void SetStore(std::unique_ptr<Store> store);

  // Scenes.
  Scene* ActiveScene() const { return active_.get(); }
  Scene& PersistentScene() { return *persistent_; }
  void SetSceneSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }
  SceneSource* GetSceneSource() const { return source_.get(); }
  // Switches at the end of this frame; a failed build keeps the current scene.
  void LoadScene(std::string name);
  // Builds the scene and switches to it at once, between frames (the runner's first scene,
  // so that the very first frame draws it); false, after the source said why, when it cannot
  // be built.
  bool LoadSceneNow(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name);
  // Replaces the active scene at once (the loader of the first scene, tests).
  Scene& SetActiveScene(std::unique_ptr<Scene> scene);
  void DontDestroyOnLoad(GameObject& object);

  // Objects and components.
  void Destroy(Object* object);
  void DestroyImmediate(Object* object);
  bool IsPendingDestroy(const Object* object) const;

  // One JSON line per published bus record, for --trace.
  void SetTraceStream(std::ostream* stream) {
    trace_ = stream;
    RefreshTracer();
  }
  bool Tracing() const { return trace_ != nullptr || publishListener_ != nullptr; }
  // Also hears of every published record's name (the debug overlay lists the latest ones).
  void SetPublishListener(std::function<void(std::string_view recordType)> listener) {
    publishListener_ = std::move(listener);
    RefreshTracer();
  }
  // fieldsJson: the record's own fields as one JSON object's text, written as "fields" (an
  // empty object when it has none).
  void TracePublish(std::string_view recordType, std::string_view fieldsJson = {});
  bool WritesTrace() const { return trace_ != nullptr; }

  // Used by GameObject when components go live or stop.
  void Register(Component& component);
  void Unregister(Component& component);

 private:
  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<EngineSystem> system;
    int order;
  };
  void InsertSystem(std::type_index type, std::unique_ptr<EngineSystem> system, int order);
  void ForEachSystem(const char* phase, void (EngineSystem::*hook)());
  void RunFirstFrames();
  void JoinHookLists(Component& component);
  std::unique_ptr<Scene> BuildScene(const std::string& name);
  void EndOfFrame();
  void SwitchScene(std::unique_ptr<Scene> next);
  void DestroyObjectNow(GameObject& object);
  void DestroyComponentNow(Component& component);

  EngineOptions options_;
  std::vector<SystemEntry> systems_;
  // Made on first use by the folders that define them (mutable: a const look at the routines
  // may be the first).
  mutable std::unique_ptr<RoutineHost> routines_;
  std::unique_ptr<EngineService> store_;
  std::unique_ptr<SceneSource> source_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::optional<std::string> pendingScene_;
  std::vector<std::shared_ptr<AsyncOperation>> pendingAsync_;
  std::vector<Ref<Object>> pendingDestroy_;
  std::vector<Ref<Component>> pendingFirstFrame_;
  HookList updates_{0};
  HookList lateUpdates_{1};
  HookList fixedUpdates_{2};
  std::ostream* trace_ = nullptr;
  std::function<void(std::string_view)> publishListener_;
  Engine* previous_ = nullptr;
  static inline Engine* current_ = nullptr;
  static inline Engine* tracer_ = nullptr;  // kept equal to Tracing() ? current_ : nullptr
  static void RefreshTracer() {
    tracer_ = current_ != nullptr && current_->Tracing() ? current_ : nullptr;
  }
};

// The usual shorthands for the current engine.
void Destroy(Object* object);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* object);

namespace detail {
void LogFailure(const Object* context, std::string_view what, std::string_view message);
}

// Runs fn at an engine boundary: a failure is logged as an error with the context ("OnUpdate
// failed: <message>") and the frame carries on. Returns false when fn failed.
template <typename Fn>
bool CallGuarded(const Object* context, std::string_view what, Fn&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& failure) {
    detail::LogFailure(context, what, failure.what());
  } catch (...) {
    detail::LogFailure(context, what, "unknown failure");
  }
  return false;
}

template <typename Fn>
void HookList::ForEach(Fn&& fn) {
  ++passes;
  const size_t count = entries.size();
  for (size_t i = 0; i < count; ++i) {
    if (Component* component = entries[i]) fn(*component);
  }
  --passes;
}

}  // namespace engine
