#pragma once

// Shared by the game's test programs: test activities, a headless engine with the game's types
// registered, a content folder of a test's own, and a log of published bus records.

#include <cxxabi.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/EngineTypes.h"
#include "engine/setup/StandardSystems.h"
#include "game/activities/Activity.h"
#include "game/activities/ActivityManager.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTypes.h"
#include "game/core/PrefsManager.h"
#include "game/services/ServicesTypes.h"
#include "support/TempContent.h"

namespace gametest {

// Counts what the lifecycle did to it, and what the player name read when it was initialised
// (initialisation runs in the middle of the game manager's creation step).
class TestActivity : public Activity {
 public:
  int prepares = 0;
  int starts = 0;
  int subscriptions = 0;
  int preparedNotices = 0;
  std::string playerNameAtInit;
  // What the manager held as current while this activity completed.
  Activity* currentAtComplete = nullptr;

  void Init() override {
    playerNameAtInit = GameSystem::PrefsManager::PlayerName();
    Activity::Init();
  }
  void Prepare() override {
    ++prepares;
    Activity::Prepare();
  }

 protected:
  void SubscribeToGameEvents() override {
    ++subscriptions;
    Activity::SubscribeToGameEvents();
  }
  void OnActivityStart(const GameEvents::ActivityStart& record) override {
    ++starts;
    Activity::OnActivityStart(record);
  }
  void OnActivityPrepared(const GameEvents::ActivityPrepareComplete& record) override {
    ++preparedNotices;
    Activity::OnActivityPrepared(record);
  }
  void OnActivityComplete(const GameEvents::ActivityComplete& record) override {
    currentAtComplete = ActivityManager::CurrentActivity();
    Activity::OnActivityComplete(record);
  }
};

// Two kinds, so that lookups by exact type have something to tell apart.
class TrackTestActivity final : public TestActivity {};
class RinkTestActivity final : public TestActivity {};

inline void RegisterTypes() {
  engine::Registry& registry = engine::Registry::Default();
  engine::RegisterEngineTypes(registry);
  RegisterGameTypes(registry);
  registry.RegisterComponent<TrackTestActivity>("TrackTestActivity");
  registry.RegisterComponent<RinkTestActivity>("RinkTestActivity");
}

inline constexpr float kFrame = 1.0f / 60.0f;

// A headless engine with the standard systems, an in-memory store, the JSON scene source and
// service kits that keep their analytics in memory.
// The bus is disposed on both sides so that no test sees another's.
class GameWorld {
 public:
  GameWorld() : engine(engine::EngineOptions{kFrame, 7}) {
    GameEvents::Dispose();
    RegisterTypes();
    engine::AddStandardSystems(engine, {.headless = true});
    engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
    InstallServices(engine, {}, false);
  }
  ~GameWorld() {
    GameEvents::Dispose();
    engine::Resources::UnloadAll();
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  engine::Store& Store() { return engine.GetStore(); }

  // Builds and switches to the scene at once: its objects are created before this returns,
  // and their first frame is the next Frame.
  engine::Scene* Enter(const std::string& name) {
    std::unique_ptr<engine::Scene> scene = engine.GetSceneSource()->BuildScene(name);
    if (!scene) return nullptr;
    return &engine.SetActiveScene(std::move(scene));
  }

  engine::Engine engine;
};

// A content folder of the test's own. Starts with copies of the real configuration assets and
// level databases, so a test only writes what it changes; afterwards Resources reads the real
// content again.
class TempContent : public engine::test::TempContent {
 public:
  TempContent() {
    const std::filesystem::path real = std::filesystem::path(AXEL_ASSETS_DIR) / "Resources";
    for (const char* folder : {"Configs", "Levels"}) {
      std::filesystem::create_directories(Dir() / "Resources" / folder);
      std::filesystem::copy(real / folder, Dir() / "Resources" / folder,
                            std::filesystem::copy_options::recursive);
    }
  }
  ~TempContent() { engine::Resources::SetContentRoot(AXEL_ASSETS_DIR); }
};

// "ShowHome" for GameEvents::ShowHome.
inline std::string RecordName(std::type_index type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  const size_t scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

// Every record published while it exists, by name, in order.
class PublishedLog {
 public:
  PublishedLog()
      : id_(GameEvents::AddPublishedEvent(
            [this](std::type_index type) { names.push_back(RecordName(type)); })) {}
  ~PublishedLog() { GameEvents::RemovePublishedEvent(id_); }
  PublishedLog(const PublishedLog&) = delete;
  PublishedLog& operator=(const PublishedLog&) = delete;

  std::vector<std::string> names;

 private:
  uint64_t id_;
};

}  // namespace gametest
