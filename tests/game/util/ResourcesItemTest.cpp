/*
 * Tests items that hold a file path and load the asset behind it from a Resources folder. The
 * first test covers how a path is cut down to a resource name. The fixture then writes a config
 * and two templates to temporary content, and its tests follow an item through loading, caching,
 * unloading, copying, failing and loading in the background.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "game/skaters/GameplayConfig.h"
#include "game/testkit/GameTestKit.h"
#include "game/util/ResourcesItem.h"

namespace {

using QuillLibrary::DynamicResourcesItem;
using QuillLibrary::ResourcesItem;

// What a template's root carries, standing for a stage or a skater.
class PropRoot : public engine::Component {};

TEST(DynamicResourcesItem, RelativePathsAndNames) {
  struct Row {
    const char* path;
    // Stays empty when the path has no Resources folder, no extension or nothing below the folder.
    // The name is still worked out in those cases.
    std::optional<std::string> relative;
    const char* name;
  };
  const std::vector<Row> table = {
      {"Assets/Art/Resources/Stages/Rink 02.asset", "Stages/Rink 02", "Rink 02"},
      {"assets/Resources/Skaters/Mia 0.json", "Skaters/Mia 0", "Mia 0"},
      // The last Resources folder counts.
      {"Resources/Old/Resources/Props/Cart.json", "Props/Cart", "Cart"},
      {"assets/Resources/Props/Cart.v2.json", "Props/Cart.v2", "Cart.v2"},
      {"assets/Stages/Rink.json", std::nullopt, "Rink"},
      {"assets/Resources/Stages/Rink", std::nullopt, "Rink"},
      {"assets/Resources", std::nullopt, "Resources"},
  };
  // Only the last extension is dropped, so Cart.v2.json keeps its ".v2". The folder name is found
  // in "Assets/Art/Resources" as well as at the very start of a path.
  for (const Row& row : table) {
    SCOPED_TRACE(row.path);
    DynamicResourcesItem item;
    item.path = row.path;
    EXPECT_EQ(item.RelativePath(), row.relative);
    EXPECT_EQ(item.Name(), row.name);
  }
}

class ResourcesItemTest : public ::testing::Test {
 protected:
  ResourcesItemTest() {
    // The type has to be registered before a template naming "PropRoot" is loaded, which happens
    // in the test bodies after this constructor.
    engine::Registry::Default().RegisterComponent<PropRoot>("PropRoot");
    content.WriteResource("Configs/Tuning", R"({"type": "GameplayConfig",
        "fields": {"perfectReaction": 0.2}})");
    content.WriteResource("Props/Cart", R"({"name": "Cart", "components": [{"type": "PropRoot"}],
        "children": [{"name": "Wheel"}]})");
    content.WriteResource("Props/Bare", R"({"name": "Bare"})");
  }
  std::string PathOf(const std::string& relative) const {
    return (content.Dir() / "Resources" / (relative + ".json")).string();
  }

  // Declared before the world, so the files are there first and are removed only after the world
  // is gone.
  gametest::TempContent content;
  gametest::GameWorld world;
};

TEST_F(ResourcesItemTest, LoadCachesUntilTheEngineUnloadsTheAsset) {
  ResourcesItem<GameplayConfig> item("GameplayConfig");
  item.path = PathOf("Configs/Tuning");
  // The conversion only reads the cache and does not start a load, unlike Load().
  EXPECT_EQ(static_cast<GameplayConfig*>(item), nullptr) << "nothing before the first load";
  GameplayConfig* first = item.Load();
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->PerfectReaction(), 0.2f);
  EXPECT_EQ(item.Load(), first);
  EXPECT_EQ(item.Cached(), first);

  // Unloading empties the item's cache, so the next Load() has to fetch the asset again. From here
  // on `first` is not used any more.
  EXPECT_TRUE(item.Unload());
  EXPECT_EQ(item.Cached(), nullptr);
  GameplayConfig* again = item.Load();
  ASSERT_NE(again, nullptr);
  // Resources knows the asset by its path below the Resources folder without the extension, not by
  // the full path the item holds.
  EXPECT_TRUE(engine::Resources::IsLoaded("Configs/Tuning"));

  ResourcesItem<GameplayConfig> copy = item;
  EXPECT_EQ(copy.Cached(), nullptr) << "a copy starts with a cache of its own";
  EXPECT_EQ(copy.Load(), again) << "and Resources gives it the same asset";
}

TEST_F(ResourcesItemTest, ComponentItemsGiveTheTemplatesRootComponent) {
  ResourcesItem<PropRoot> item("PropRoot");
  item.path = PathOf("Props/Cart");
  PropRoot* root = item.Load();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->gameObject()->Name(), "Cart");

  engine::LogCapture log;
  ResourcesItem<PropRoot> bare("PropRoot");
  bare.path = PathOf("Props/Bare");
  // The template itself loads, but its root carries no PropRoot, so the item gives null and logs
  // which template and which component were meant.
  EXPECT_EQ(bare.Load(), nullptr);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            std::vector<std::string>{"template \"Props/Bare\" has no PropRoot at its root"});
}

TEST_F(ResourcesItemTest, EmptyAndBadPathsLoadNothing) {
  engine::LogCapture log;
  ResourcesItem<GameplayConfig> empty;
  EXPECT_EQ(empty.Load(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << "an empty path is simply nothing";
  ResourcesItem<GameplayConfig> outside("GameplayConfig");
  // The file name is fine but no folder in the path is called Resources, so no resource name can
  // be formed. Unlike the empty path, this is logged as an error.
  outside.path = "assets/Configs/Tuning.json";
  EXPECT_EQ(outside.Load(), nullptr);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            std::vector<std::string>{
                "resource item of GameplayConfig: the path \"assets/Configs/Tuning.json\" is not a "
                "file with an extension below a \"Resources\" folder"});
}

TEST_F(ResourcesItemTest, LoadAsyncCallsBackOnTheLoopAndNeverForAnEmptyPath) {
  int emptyCalls = 0;
  ResourcesItem<GameplayConfig> empty;
  // The count is checked at the very end, after all the frames below, so a callback that came late
  // would be noticed too.
  empty.LoadAsync([&](GameplayConfig*) { ++emptyCalls; });

  ResourcesItem<PropRoot> item("PropRoot");
  item.path = PathOf("Props/Cart");
  std::vector<PropRoot*> delivered;
  item.LoadAsync([&](PropRoot* root) { delivered.push_back(root); });
  EXPECT_TRUE(delivered.empty()) << "never inside the call";
  // The document is read on a worker; frames go on until the loop has handed the asset over.
  for (int i = 0; i < 5000 && delivered.empty(); ++i) {
    world.engine.Frame();
    // The pause gives the worker time to read. With up to 5000 rounds the loop waits for at least
    // five seconds before the assertion below reports a failure.
    if (delivered.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(delivered.size(), 1u);
  ASSERT_NE(delivered[0], nullptr);
  EXPECT_EQ(item.Cached(), delivered[0]);
  // Now that the item holds the asset, the callback runs inside the call and no frame is needed,
  // so callers must be ready for both orders.
  item.LoadAsync([&](PropRoot* root) { delivered.push_back(root); });
  EXPECT_EQ(delivered.size(), 2u) << "a cached asset is handed over at once";
  EXPECT_EQ(emptyCalls, 0);
}

}  // namespace
