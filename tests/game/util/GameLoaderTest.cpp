/*
 * Enters a splash scene written to temporary content and runs frames until its loader has brought
 * in the next scene, checking when and how often the callback ran. A second test reads the
 * defaults of a loader that belongs to no scene.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/testkit/GameTestKit.h"
#include "game/util/GameLoader.h"

namespace {

TEST(GameLoader, TheNextSceneComesInAfterTheWaitAndTheCallbacksRun) {
  gametest::TempContent content;
  content.WriteScene("Splash", R"({"objects": [{"name": "Loader", "components": [
      {"type": "GameLoader", "fields": {"sceneName": "Next", "waitTime": 0.5}}]}]})");
  content.WriteScene("Next", R"({"objects": [{"name": "Hello"}]})");
  gametest::GameWorld world;
  ASSERT_NE(world.Enter("Splash"), nullptr);
  auto* loader = world.engine.ActiveScene()->FindObjectOfType<QuillLibrary::GameLoader>();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->sceneName, "Next");
  int loaded = 0;
  double loadedAt = 0;
  loader->onLoaded.push_back([&] {
    ++loaded;
    loadedAt = engine::Time::GameTime();
  });
  // The limit of 60 frames turns a loader that never switches into a failed assertion instead of
  // an endless loop.
  for (int i = 0; i < 60 && world.engine.ActiveScene()->Name() == "Splash"; ++i)
    world.engine.Frame();
  ASSERT_EQ(world.engine.ActiveScene()->Name(), "Next");
  EXPECT_EQ(loaded, 1);
  EXPECT_GE(loadedAt, 0.5);
  // The callback runs on a frame, not at the exact moment, so it may come a little after 0.5.
  EXPECT_LT(loadedAt, 0.55);
}

TEST(GameLoader, DefaultsLoadTheGameAfterThreeSeconds) {
  const QuillLibrary::GameLoader loader;
  EXPECT_EQ(loader.sceneName, "Game");
  EXPECT_EQ(loader.waitTime, 3.0f);
}

}  // namespace
