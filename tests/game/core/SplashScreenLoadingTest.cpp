/*
 * Runs the two boot scenes frame by frame in a test world and checks when each gives way to the
 * Game scene. The splash shows a frame counter until the kits are ready, then a fixed text for a
 * set wait before it loads the game; a kit held back keeps it counting. The plain boot scene moves
 * on much sooner, with the mediation kit coming up on the way. Waits are measured in game time, so
 * a test advances only by calling Frame.
 */
#include "game/core/SplashScreenLoading.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/services/SDKInitializer.h"
#include "game/testkit/GameTestKit.h"
#include "kits/core/KitHost.h"
#include "kits/mediation/MediationKit.h"
#include "kits/progression/ProgressionKit.h"

namespace {

std::string Scene(gametest::GameWorld& world) {
  return world.engine.ActiveScene()->Name();
}

class BootScenes : public ::testing::Test {
 protected:
  // The world member is constructed before this body runs, so the root is set after the world
  // exists but before any test enters a scene.
  BootScenes() { engine::Resources::SetContentRoot(AXEL_ASSETS_DIR); }
  gametest::GameWorld world;
};

TEST_F(BootScenes, TheSplashCountsFramesUntilEveryKitIsUpThenLoadsTheGame) {
  ASSERT_NE(world.Enter("BootSplash"), nullptr);
  auto* splash = world.engine.ActiveScene()->FindObjectOfType<SplashScreenLoading>();
  ASSERT_NE(splash, nullptr);
  ASSERT_TRUE(splash->text);
  world.engine.Frame();
  EXPECT_EQ(splash->text->text, std::to_string(engine::Time::FrameCount()));
  EXPECT_FALSE(SDKInitializer::Instance()->SDKsInitialized()) << "the kits come up later";

  // Negative means not ready yet; the loop stops at the first frame that shows the text, or after
  // 30 frames.
  double readyAt = -1.0;
  for (int i = 0; i < 30 && readyAt < 0.0; ++i) {
    world.engine.Frame();
    if (splash->text->text == SplashScreenLoading::kInitializedText) {
      readyAt = engine::Time::GameTime();
      EXPECT_TRUE(SDKInitializer::Instance()->KitsNotReady().empty());
    }
  }
  ASSERT_GE(readyAt, 0.0) << "the services came up";
  EXPECT_FALSE(splash->run);
  // The six-second limit ends the loop if the scene never changes, and the assertion below then
  // reports it.
  while (Scene(world) == "BootSplash" && engine::Time::GameTime() < readyAt + 6.0) {
    world.engine.Frame();
  }
  ASSERT_EQ(Scene(world), "Game");
  EXPECT_NEAR(engine::Time::GameTime() - readyAt, SplashScreenLoading::kWaitSeconds, 0.05);
  ASSERT_NE(SDKInitializer::Instance(), nullptr) << "the services outlive the boot scene";
}

TEST_F(BootScenes, AKitThatNeverComesUpKeepsTheSplashOnTheCounterAndTheLogSaysWhich) {
  // Held back before the scene is entered, so the splash never sees this kit ready.
  kits::KitHost::Require().Progression().SetNeverReady(true);
  engine::LogCapture log;
  ASSERT_NE(world.Enter("BootSplash"), nullptr);
  auto* splash = world.engine.ActiveScene()->FindObjectOfType<SplashScreenLoading>();
  for (int i = 0; i < 60 * 12; ++i)
    world.engine.Frame();
  EXPECT_EQ(Scene(world), "BootSplash");
  EXPECT_TRUE(splash->run);
  EXPECT_EQ(splash->text->text, std::to_string(engine::Time::FrameCount()));
  // Comparing the whole list also proves that the warning is given once, not once per frame, over
  // the 720 frames.
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
            std::vector<std::string>{"Splash (SplashScreenLoading): still waiting for the "
                                     "services to start: progression analytics"});
}

TEST_F(BootScenes, TheBootSceneReachesTheGameInWellUnderASecondWithTheKitsUpOnALaterFrame) {
  ASSERT_NE(world.Enter("Boot"), nullptr);
  world.engine.Frame();
  const kits::MediationKit& mediation = kits::KitHost::Require().Mediation();
  EXPECT_FALSE(mediation.IsInitialized());
  bool readyWhileBooting = false;
  while (Scene(world) == "Boot" && engine::Time::GameTime() < 1.0) {
    world.engine.Frame();
    // Latches, so one ready frame during the loop is enough.
    readyWhileBooting = readyWhileBooting || mediation.IsInitialized();
  }
  ASSERT_EQ(Scene(world), "Game");
  EXPECT_LT(engine::Time::GameTime(), 0.5);
  EXPECT_TRUE(readyWhileBooting);
  ASSERT_NE(SDKInitializer::Instance(), nullptr);
  EXPECT_TRUE(SDKInitializer::Instance()->SDKsInitialized());
  world.engine.Frame();
  EXPECT_EQ(SDKInitializer::Instance()->gameObject()->scene(), &world.engine.PersistentScene());
}

}  // namespace
