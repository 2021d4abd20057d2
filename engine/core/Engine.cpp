/*
 * Drives each frame in a fixed order: input, fixed steps, first frames, updates, routines, late
 * updates, rendering, then deferred work. A component that goes live arrives through Register,
 * waits for its first frame if it has per-frame hooks, and then sits in the hook lists until
 * Unregister. Destroy, LoadScene and LoadSceneAsync only queue their work; EndOfFrame carries it
 * out once the frame's hook passes are over. Component hooks and system turns run through
 * CallGuarded, so a failure is logged and the frame goes on.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Leaves out kHookTrigger: the mask is 1 + 2 + 4 + 8 = 15, so a component with only trigger hooks
// (16) never waits for a first frame or joins a list.
constexpr uint32_t kPerFrameHooks =
    kHookFirstFrame | kHookUpdate | kHookLateUpdate | kHookFixedUpdate;

}  // namespace

namespace detail {
void LogFailure(const Object* context, std::string_view what, std::string_view message) {
  std::string line(what);
  line += " failed: ";
  line += message;
  Log::Error(line, context);
}
}  // namespace detail

void HookList::Add(Component* component) {
  if (component->hookSlots_[slot] >= 0) return;
  component->hookSlots_[slot] = static_cast<int>(entries.size());
  entries.push_back(component);
}

void HookList::Remove(Component* component) {
  const int index = component->hookSlots_[slot];
  if (index < 0) return;
  // The entry is blanked rather than erased, since a running ForEach walks by index and the stored
  // slot of every later component would be wrong.
  entries[static_cast<size_t>(index)] = nullptr;
  component->hookSlots_[slot] = -1;
  ++holes;
}

void HookList::Compact() {
  // Moving entries during a pass would make it skip components, so holes wait until no pass runs.
  // With [A, null, C], C moves to index 1, its slot becomes 1 and the size becomes 2.
  if (holes == 0 || passes > 0) return;
  size_t kept = 0;
  for (Component* component : entries) {
    if (component == nullptr) continue;
    component->hookSlots_[slot] = static_cast<int>(kept);
    entries[kept++] = component;
  }
  entries.resize(kept);
  holes = 0;
}

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      active_(std::make_unique<Scene>("Untitled")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      previous_(current_) {
  // previous_ already holds the engine that was current before, so the destructor can put it back
  // when engines nest.
  current_ = this;
  RefreshTracer();
  Time::Reset();
  if (options_.seed) Random::InitState(*options_.seed);
  active_->SetLive(true);
  persistent_->SetLive(true);
}

Engine::~Engine() {
  // Objects first, with their hooks, while every system they may call is still there.
  active_->DestroyAllObjects();
  persistent_->DestroyAllObjects();
  pendingDestroy_.clear();
  pendingFirstFrame_.clear();
  // Systems go last to first, so one with a higher order is gone before those below it. current_
  // still points here, so their destructors can reach the engine.
  while (!systems_.empty())
    systems_.pop_back();
  routines_.reset();
  current_ = previous_;
  RefreshTracer();
}

void Engine::InsertSystem(std::type_index type, std::unique_ptr<EngineSystem> system, int order) {
  // upper_bound lands after equal orders: with 100, 200 and 400 present, a new 200 goes between
  // 200 and 400, so ties keep the order they were added in.
  auto at =
      std::upper_bound(systems_.begin(), systems_.end(), order,
                       [](int value, const SystemEntry& entry) { return value < entry.order; });
  systems_.insert(at, SystemEntry{type, std::move(system), order});
}

void Engine::RunFrames(int count) {
  for (int i = 0; i < count; ++i)
    Frame(options_.fixedFrameTime.value_or(1.0f / 60.0f));
}

void Engine::Frame(float realDeltaSeconds) {
  Time::BeginFrame(options_.fixedFrameTime.value_or(realDeltaSeconds));
  ForEachSystem("input", &EngineSystem::OnFrameStart);

  // Comes before RunFirstFrames, so a component started in this frame gets its first OnFixedUpdate
  // in the next frame at the earliest.
  while (Time::TakeFixedStep()) {
    fixedUpdates_.ForEach(
        [](Component& c) { CallGuarded(&c, "OnFixedUpdate", [&] { c.OnFixedUpdate(); }); });
    ForEachSystem("fixed step", &EngineSystem::OnFixedStep);
  }
  Time::EndFixedSteps();

  RunFirstFrames();
  updates_.ForEach([](Component& c) { CallGuarded(&c, "OnUpdate", [&] { c.OnUpdate(); }); });

  if (routines_) routines_->ResumeReady();
  ForEachSystem("advance", &EngineSystem::OnAdvance);

  lateUpdates_.ForEach(
      [](Component& c) { CallGuarded(&c, "OnLateUpdate", [&] { c.OnLateUpdate(); }); });

  ForEachSystem("render", &EngineSystem::OnRender);
  ForEachSystem("end of frame", &EngineSystem::OnFrameEnd);
  EndOfFrame();
}

void Engine::ForEachSystem(const char* phase, void (EngineSystem::*hook)()) {
  // By index: a system may add another while it runs. A failing system is logged and the
  // frame goes on, as it does for a failing component.
  for (size_t i = 0; i < systems_.size(); ++i) {
    EngineSystem* system = systems_[i].system.get();
    CallGuarded(nullptr, phase, [&] { (system->*hook)(); });
  }
}

void Engine::RunFirstFrames() {
  // Only components that were waiting when this phase began; ones created by these calls wait
  // for the next frame.
  std::vector<Ref<Component>> waiting;
  waiting.swap(pendingFirstFrame_);
  for (const Ref<Component>& ref : waiting) {
    Component* component = ref.Get();
    if (component == nullptr) continue;
    // Cleared before the live check, so a component disabled while waiting can be queued again by
    // Register when it comes back.
    component->pendingFirstFrame_ = false;
    if (!component->live_ || component->started_) continue;
    component->started_ = true;
    if (component->hookMask_ & kHookFirstFrame) {
      CallGuarded(component, "OnFirstFrame", [&] { component->OnFirstFrame(); });
    }
    // Checked again because OnFirstFrame may have disabled the component. If it was turned off and
    // on again, it is already listed and Add ignores it.
    if (component->live_) JoinHookLists(*component);
  }
}

void Engine::JoinHookLists(Component& component) {
  if (component.hookMask_ & kHookUpdate) updates_.Add(&component);
  if (component.hookMask_ & kHookLateUpdate) lateUpdates_.Add(&component);
  if (component.hookMask_ & kHookFixedUpdate) fixedUpdates_.Add(&component);
}

void Engine::Register(Component& component) {
  if (!component.started_) {
    if ((component.hookMask_ & kPerFrameHooks) == 0) {
      component.started_ = true;  // nothing to call before or during frames
      return;
    }
    if (!component.pendingFirstFrame_) {
      component.pendingFirstFrame_ = true;
      pendingFirstFrame_.emplace_back(&component);
    }
    return;
  }
  JoinHookLists(component);
}

void Engine::Unregister(Component& component) {
  updates_.Remove(&component);
  lateUpdates_.Remove(&component);
  fixedUpdates_.Remove(&component);
}

void Engine::Destroy(Object* object) {
  if (object == nullptr || object->IsDestroyed() || IsPendingDestroy(object)) return;
  pendingDestroy_.emplace_back(object);
}

bool Engine::IsPendingDestroy(const Object* object) const {
  return std::any_of(pendingDestroy_.begin(), pendingDestroy_.end(),
                     [&](const Ref<Object>& ref) { return ref.Get() == object; });
}

void Engine::DestroyImmediate(Object* object) {
  if (object == nullptr || object->IsDestroyed()) return;
  if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
    DestroyObjectNow(*gameObject);
  } else if (auto* component = dynamic_cast<Component*>(object)) {
    DestroyComponentNow(*component);
  } else {
    Log::Error("cannot destroy '" + object->Name() +
               "': only objects and components are destroyed");
  }
}

void Engine::DestroyObjectNow(GameObject& object) {
  // A hook run below may ask to destroy the same object again; the flag ends that nested call
  // here.
  if (object.destroying_) return;
  object.destroying_ = true;
  // Disabling first gives every live component of the subtree its OnDisable.
  object.RefreshActiveState();

  std::vector<GameObject*> subtree;
  object.VisitDepthFirst(true, [&](const GameObject& each) {
    subtree.push_back(const_cast<GameObject*>(&each));
    return true;
  });
  for (GameObject* each : subtree) {
    each->destroying_ = true;
    for (size_t i = 0; i < each->components_.size(); ++i) {
      Component& component = *each->components_[i];
      component.destroying_ = true;
      each->ForgetLookups();
      if (component.routineCount_ > 0) StopRoutines(component);
      if (component.created_) {
        CallGuarded(&component, "OnDestroy", [&] { component.OnDestroy(); });
      }
    }
  }
  // Every Ref into the subtree reads empty from here on.
  for (GameObject* each : subtree) {
    // A separate pass after all the OnDestroy calls, so those hooks can still follow a Ref to
    // other members of the subtree.
    for (auto& component : each->components_)
      component->ReleaseLifeline();
    each->ReleaseLifeline();
  }

  // Takes ownership from the parent or the scene. The object is freed when this goes out of scope,
  // so callers must not use it after the call.
  std::unique_ptr<GameObject> owned;
  if (Transform* parent = object.transform()->parent()) {
    owned = parent->TakeChild(&object);
  } else if (object.scene() != nullptr) {
    owned = object.scene()->TakeRoot(&object);
  }
  // An object owned outside every scene (a template) is freed by its owner.
}

void Engine::DestroyComponentNow(Component& component) {
  GameObject* owner = component.gameObject();
  if (component.destroying_) return;
  if (owner != nullptr && &component == owner->transform()) {
    Log::Error("cannot destroy a Transform alone; destroy its object instead", owner);
    return;
  }
  component.destroying_ = true;
  if (owner != nullptr) {
    owner->ForgetLookups();
    owner->RefreshComponent(component);
  }
  if (component.routineCount_ > 0) StopRoutines(component);
  if (component.created_) CallGuarded(&component, "OnDestroy", [&] { component.OnDestroy(); });
  // Refs are emptied before the owner lets go of the component, which must not be touched after
  // DetachComponent.
  component.ReleaseLifeline();
  if (owner != nullptr) owner->DetachComponent(&component);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  // The whole tree moves, even when a child was passed in, because the scene hands over roots.
  GameObject* root = object.transform()->root()->gameObject();
  Scene* from = root->scene();
  if (from == persistent_.get()) return;
  if (from == nullptr) {
    Log::Error("cannot keep an object across scenes: it is not in a scene", root);
    return;
  }
  std::unique_ptr<GameObject> owned = from->TakeRoot(root);
  if (owned) persistent_->AdoptRoot(std::move(owned));
}

void Engine::LoadScene(std::string name) {
  // A later call in the same frame replaces the name, so the last request wins.
  pendingScene_ = std::move(name);
}

bool Engine::LoadSceneNow(const std::string& name) {
  std::unique_ptr<Scene> scene = BuildScene(name);
  if (!scene) return false;
  SwitchScene(std::move(scene));
  return true;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string name) {
  auto operation = std::make_shared<AsyncOperation>();
  operation->sceneName_ = std::move(name);
  pendingAsync_.push_back(operation);
  return operation;
}

Scene& Engine::SetActiveScene(std::unique_ptr<Scene> scene) {
  SwitchScene(std::move(scene));
  return *active_;
}

void Engine::SwitchScene(std::unique_ptr<Scene> next) {
  // active_ is null from here until next is installed, so OnDestroy hooks and OnSceneUnloaded find
  // no active scene. The old scene lives to the end of this function, which keeps the reference
  // given to the systems valid.
  std::unique_ptr<Scene> previous = std::move(active_);
  if (previous) {
    previous->DestroyAllObjects();
    previous->live_ = false;
    for (auto& entry : systems_)
      CallGuarded(nullptr, "scene unload", [&] { entry.system->OnSceneUnloaded(*previous); });
  }
  active_ = std::move(next);
  active_->SetLive(true);
}

std::unique_ptr<Scene> Engine::BuildScene(const std::string& name) {
  if (!source_) {
    Log::Error("cannot load scene " + Log::Quoted(name) + ": no scene source is set");
    return nullptr;
  }
  return source_->BuildScene(name);
}

void Engine::EndOfFrame() {
  std::vector<Ref<Object>> doomed;
  // Swapped out first, so a Destroy called from an OnDestroy hook lands in the emptied list and
  // waits for the end of the next frame.
  doomed.swap(pendingDestroy_);
  for (const Ref<Object>& ref : doomed)
    DestroyImmediate(ref.Get());

  if (pendingScene_) {
    const std::string name = std::move(*pendingScene_);
    // Reset before building, so a LoadScene called by a hook during the switch is kept for the
    // next frame rather than erased.
    pendingScene_.reset();
    if (auto scene = BuildScene(name)) SwitchScene(std::move(scene));
  }

  std::vector<std::shared_ptr<AsyncOperation>> operations;
  operations.swap(pendingAsync_);
  for (auto& operation : operations) {
    // Each operation is built at most once: a scene held back at 0.9 skips this on later frames
    // and only its permission is checked.
    if (!operation->built_ && !operation->failed_) {
      operation->built_ = BuildScene(operation->sceneName_);
      operation->failed_ = operation->built_ == nullptr;
      operation->progress_ = operation->failed_ ? 1.0f : 0.9f;
    }
    // A failed load finishes too, with progress 1 and its callbacks run, so code waiting on it is
    // released; the active scene stays.
    if (operation->failed_ || operation->allowActivation_) {
      if (operation->built_) SwitchScene(std::move(operation->built_));
      operation->progress_ = 1.0f;
      operation->done_ = true;
      for (auto& callback : operation->completed_) {
        CallGuarded(nullptr, "scene load callback", callback);
      }
      continue;
    }
    pendingAsync_.push_back(operation);  // built, waiting to be allowed in
  }

  updates_.Compact();
  lateUpdates_.Compact();
  fixedUpdates_.Compact();
  // The store's last good copy waits until a frame has been shown, then runs beside the game.
  if (store_) store_->OnFrameEnd();
}

void Engine::TracePublish(std::string_view recordType, std::string_view fieldsJson) {
  if (publishListener_) publishListener_(recordType);
  if (trace_ == nullptr) return;
  // ordered_json keeps the keys in this order, and dump without an indent puts the whole record on
  // one line. Empty fieldsJson is written as "fields":{}.
  nlohmann::ordered_json line = {
      {"type", recordType},
      {"frame", Time::FrameCount()},
      {"time", Time::GameTime()},
      {"fields", !fieldsJson.empty() ? nlohmann::ordered_json::parse(fieldsJson)
                                     : nlohmann::ordered_json::object()}};
  *trace_ << line.dump() << '\n';
}

void Destroy(Object* object) {
  if (Engine* engine = Engine::Current()) engine->Destroy(object);
}

void DestroyImmediate(Object* object) {
  if (Engine* engine = Engine::Current()) engine->DestroyImmediate(object);
}

void DontDestroyOnLoad(GameObject* object) {
  if (Engine* engine = Engine::Current(); engine != nullptr && object != nullptr) {
    engine->DontDestroyOnLoad(*object);
  }
}

}  // namespace engine
