#include "game/device/DeviceManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/Screen.h"
#include "engine/render/QualitySettings.h"
#include "game/testkit/GameTestKit.h"

namespace {

using QuillLibrary::DeviceManager;

// The screen, the memory, the quality presets and the once-per-process flag are all global:
// every case starts from a desktop that has not chosen and leaves it so.
class DeviceState : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  static void Clean() {
    engine::DeviceProfile::Stop();
    engine::Screen::Reset();
    engine::QualitySettings::Reset();
    engine::Application::SetTargetFrameRate(-1);
    DeviceManager::hasRun = false;
  }
  static void StandInFor(const char* name) {
    const engine::DeviceProfile* profile = engine::DeviceProfile::Find(name);
    ASSERT_NE(profile, nullptr) << name;
    profile->Start();
  }
};

class DeviceManagerTest : public DeviceState {
 protected:
  // A manager created with these designer values, as a scene would create it.
  DeviceManager& Create(std::optional<DeviceManager::IOSSettings> ios = std::nullopt,
                        int targetFPS = 30) {
    engine::GameObject* object = engine.ActiveScene()->CreateGameObject("Device");
    object->SetActive(false);
    auto* manager = object->AddComponent<DeviceManager>();
    if (ios) manager->defaultIos = *ios;
    manager->targetFPS = targetFPS;
    object->SetActive(true);
    return *manager;
  }
  engine::Engine engine;
};

struct Tier {
  const char* profile;
  int quality;
  int width;  // the resolution requested, in full screen
  int height;
};

// The Android table through the phones that sit on its edges, and the Apple settings.
TEST_F(DeviceManagerTest, ChoosesTheQualityAndResolutionTheTableGivesEachDevice) {
  const std::vector<Tier> tiers{
      {"android-1080", 5, 540, 960},         // row 3
      {"android-1080-1500mb", 4, 540, 960},  // row 4, not 5 or 6
      {"android-720-2000mb", 2, 720, 1280},  // row 5
      {"android-720", 1, 360, 640},          // row 7
      {"android-tablet", 2, 600, 960},       // row 6
      {"android-1200x1800", 5, 1200, 1800},  // none of rows 1 to 7
      {"android-1440", 5, 1440, 2960},       // row 1
      {"iphone-notch", 4, 1170, 2532},       // the scene's Apple settings
      {"ipad", 4, 1536, 2048},
  };
  for (const Tier& tier : tiers) {
    Clean();
    StandInFor(tier.profile);
    Create(DeviceManager::IOSSettings{.quality = 4, .halfRes = false});
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), tier.quality) << tier.profile;
    EXPECT_EQ(engine::Screen::Width(), tier.width) << tier.profile;
    EXPECT_EQ(engine::Screen::Height(), tier.height) << tier.profile;
    EXPECT_TRUE(engine::Screen::FullScreen()) << tier.profile;
    EXPECT_TRUE(DeviceManager::hasRun) << tier.profile;
  }
}

TEST_F(DeviceManagerTest, SaysWhatItChoseQualityFirstThenResolutionThenMemory) {
  StandInFor("android-1080");
  engine::LogCapture log;
  Create();
  EXPECT_EQ(log.Texts(engine::LogLevel::Info),
            (std::vector<std::string>{
                "Device (DeviceManager): Setting Quality Level 5",
                "Device (DeviceManager): Current Resolution is 540 x 960 @ 60Hz",
                "Device (DeviceManager): Current Height is 960 Current Width is 540",
                "Device (DeviceManager): Current System Memory: 3000"}));

  // On Apple devices the resolution comes first and the memory is not said.
  Clean();
  StandInFor("iphone-notch");
  log.Clear();
  Create(DeviceManager::IOSSettings{.quality = 3, .halfRes = true});
  EXPECT_EQ(log.Texts(engine::LogLevel::Info),
            (std::vector<std::string>{
                "Device (DeviceManager): Current Resolution is 585 x 1266 @ 60Hz",
                "Device (DeviceManager): Current Height is 1266 Current Width is 585",
                "Device (DeviceManager): Setting Quality Level 3"}));
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
}

TEST_F(DeviceManagerTest, ADesktopKeepsItsQualityAndRunsAtSixty) {
  engine::LogCapture log;
  Create(std::nullopt, 30);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), engine::QualitySettings::kDefaultLevel);
  EXPECT_EQ(engine::Screen::Width(), 540);
  EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
  EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::kNeverSleep);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Info).empty());

  // A phone keeps the designer's target; none at all means 30.
  Clean();
  StandInFor("android-720");
  Create(std::nullopt, 0);
  EXPECT_EQ(engine::Application::TargetFrameRate(), 30);
}

// Every level loads the game scene afresh; halving the resolution again on each load would
// leave a quarter, then an eighth, of the screen.
using DeviceManagerSceneTest = DeviceState;

TEST_F(DeviceManagerSceneTest, ASecondLoadOfTheGameSceneDoesNotChooseAgain) {
  StandInFor("android-1080");
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  gametest::GameWorld world;
  ASSERT_NE(world.Enter("Game"), nullptr);
  world.engine.Frame();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 5);
  EXPECT_EQ(engine::Screen::Width(), 540);

  engine::QualitySettings::SetQualityLevel(0);  // changed since, say by a settings screen
  engine::Application::SetTargetFrameRate(-1);
  engine::LogCapture log;
  ASSERT_NE(world.Enter("Game"), nullptr);
  world.engine.Frame();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(engine::Screen::Width(), 540);
  EXPECT_EQ(engine::Screen::Height(), 960);
  EXPECT_FALSE(
      log.Contains(engine::LogLevel::Info, "Device (DeviceManager): Setting Quality Level 5"));
  // What every instance does on creation is done again.
  EXPECT_EQ(engine::Application::TargetFrameRate(), 30);
}

}  // namespace
