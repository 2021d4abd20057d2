/*
 * Checks a library that hands out configuration assets by type, and the singleton base that keeps
 * one live instance per service. The library's two lists are filled first and become searchable
 * through static lookups only after Init. Init goes through the entries in order and throws at the
 * first empty or duplicate one. The singleton test registers services with either policy and then
 * destroys them, following which one Instance returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/Singleton.h"
#include "game/skaters/GameplayConfig.h"
#include "game/skaters/TricksConfig.h"
#include "game/skaters/UpgradeConfig.h"
#include "game/testkit/GameTestKit.h"

namespace {

// A subtype is a different type to the library.
class TunedGameplayConfig : public GameplayConfig {};

// Owns the assets; the library's lists are given plain pointers to them. Each test builds its own
// library in a new world.
class ConfigLibraryTest : public ::testing::Test {
 protected:
  ConfigLibrary& MakeLibrary() {
    return *world.engine.ActiveScene()->CreateGameObject("Library")->AddComponent<ConfigLibrary>();
  }

  gametest::GameWorld world;
  std::unique_ptr<GameplayConfig> gameplay = std::make_unique<GameplayConfig>();
  // The same type as gameplay, so comparing addresses tells a main asset from a test one, and
  // listing both together makes a duplicate.
  std::unique_ptr<GameplayConfig> testGameplay = std::make_unique<GameplayConfig>();
  std::unique_ptr<TunedGameplayConfig> tuned = std::make_unique<TunedGameplayConfig>();
  std::unique_ptr<UpgradeConfig> upgrades = std::make_unique<UpgradeConfig>();
  std::unique_ptr<TricksConfig> tricks = std::make_unique<TricksConfig>();
};

TEST_F(ConfigLibraryTest, LooksUpMainAndTestAssetsByExactType) {
  ConfigLibrary& library = MakeLibrary();
  // Holds both a GameplayConfig and a type derived from it. Lookup goes by exact type, so they do
  // not collide and neither is returned for the other.
  library.mainConfigs = {gameplay.get(), upgrades.get(), tuned.get()};
  library.testConfigs = {testGameplay.get()};
  EXPECT_EQ(ConfigLibrary::GetConfigByType<GameplayConfig>(), nullptr) << "not initialised yet";
  library.Init();
  EXPECT_EQ(ConfigLibrary::GetConfigByType<GameplayConfig>(), gameplay.get());
  EXPECT_EQ(ConfigLibrary::GetConfigByType<UpgradeConfig>(), upgrades.get());
  EXPECT_EQ(ConfigLibrary::GetConfigByType<TunedGameplayConfig>(), tuned.get());
  EXPECT_EQ(ConfigLibrary::GetTestConfigByType<GameplayConfig>(), testGameplay.get());
  // The upgrade asset is only in the main list, and the test lookup does not fall back to it.
  EXPECT_EQ(ConfigLibrary::GetTestConfigByType<UpgradeConfig>(), nullptr);
  EXPECT_EQ(ConfigLibrary::GetConfigByType<TricksConfig>(), nullptr);
  try {
    ConfigLibrary::RequireConfig<TricksConfig>("Player");
    // Reached only if nothing was thrown, so a silent return from the call cannot pass for
    // success.
    FAIL();
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(),
                 "Player: no TricksConfig among the configuration library's main "
                 "assets");
  }
}

// Registration is not undone on failure: entry 0 is stored, entry 1 throws, and entry 2 is never
// reached, which is why its lookup gives null afterwards.
TEST_F(ConfigLibraryTest, ASecondAssetOfATypeFailsInitThereAndLaterOnesStayUnregistered) {
  ConfigLibrary& library = MakeLibrary();
  library.mainConfigs = {gameplay.get(), testGameplay.get(), tricks.get()};
  try {
    library.Init();
    FAIL() << "a duplicate must fail";
  } catch (const std::invalid_argument& failure) {
    EXPECT_STREQ(failure.what(),
                 "ConfigLibrary.mainConfigs[1] (\"\"): a GameplayConfig is "
                 "already registered (\"\")");
  }
  EXPECT_EQ(ConfigLibrary::GetConfigByType<GameplayConfig>(), gameplay.get());
  EXPECT_EQ(ConfigLibrary::GetConfigByType<TricksConfig>(), nullptr);
}

TEST_F(ConfigLibraryTest, AnEmptyEntryFailsInitNamingIt) {
  ConfigLibrary& library = MakeLibrary();
  // The valid first entry makes the index in the message meaningful: it has to say 1, not merely
  // that something is empty.
  library.testConfigs = {gameplay.get(), nullptr};
  EXPECT_THROW(
      {
        try {
          library.Init();
        } catch (const std::invalid_argument& failure) {
          EXPECT_STREQ(failure.what(), "ConfigLibrary.testConfigs[1] is empty");
          throw;
        }
      },
      std::invalid_argument);
}

// Passes on the choice between the two policies. With false the newest registrant takes over; with
// true the current holder stays and the newcomer's object goes.
class Service : public Singleton<Service> {
 public:
  void Register(bool dontDestroyOnLoad) { InitializeSingleton(this, dontDestroyOnLoad); }
};

TEST_F(ConfigLibraryTest, SingletonsReplaceOrKeepTheFirstAsAsked) {
  engine::Scene& scene = *world.engine.ActiveScene();
  auto* first = scene.CreateGameObject("First")->AddComponent<Service>();
  auto* second = scene.CreateGameObject("Second")->AddComponent<Service>();
  first->Register(false);
  second->Register(false);
  // Being replaced does not destroy the first service, which is still alive and used further down.
  EXPECT_EQ(Service::Instance(), second) << "a scene service replaces the one before";

  auto* third = scene.CreateGameObject("Third")->AddComponent<Service>();
  third->Register(true);
  second->Register(true);  // registering again keeps it, and its object
  world.engine.Frame();
  EXPECT_EQ(Service::Instance(), second);
  EXPECT_EQ(scene.Find("Third"), nullptr) << "the newcomer's object is destroyed";
  EXPECT_NE(second->gameObject(), nullptr);

  // Destroying an old instance does not unregister the live one.
  engine::Engine::Current()->DestroyImmediate(first->gameObject());
  EXPECT_EQ(Service::Instance(), second);
  engine::Engine::Current()->DestroyImmediate(second->gameObject());
  // Once the holder itself is destroyed the instance is cleared, so callers get null and not a
  // stale pointer.
  EXPECT_EQ(Service::Instance(), nullptr);
}

}  // namespace
