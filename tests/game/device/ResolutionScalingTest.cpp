/*
 * Checks how the layout adapts to a phone, by starting device profiles that change the global
 * screen and reading what the game's code makes of it. The screen's width over its height picks an
 * aspect class, the class picks a scale entry, and the safe area becomes the anchors of a
 * container. Since the screen and the profile outlive a test, the fixture resets them on both
 * sides. The last case loads the real game scene and checks its authored values along the same
 * path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/Screen.h"
#include "engine/store/Store.h"
#include "engine/ui/RectTransform.h"
#include "game/device/ResolutionManager.h"
#include "game/device/ResolutionScaler.h"
#include "game/device/SafeArea.h"
#include "game/testkit/GameTestKit.h"

namespace {

using QuillLibrary::AspectRatio;
using QuillLibrary::ResolutionManager;
using QuillLibrary::ResolutionScaler;

class ResolutionScalingTest : public ::testing::Test {
 protected:
  ResolutionScalingTest() { engine::Screen::Reset(); }
  ~ResolutionScalingTest() override {
    engine::DeviceProfile::Stop();
    engine::Screen::Reset();
  }
  // The name must be that of a known profile, since the result of Find is used directly.
  static void StandInFor(const char* name) { engine::DeviceProfile::Find(name)->Start(); }
  engine::Engine engine;
};

TEST_F(ResolutionScalingTest, SortsEachPhoneAndTheEdgesIntoTheirClass) {
  struct Case {
    const char* profile;
    AspectRatio ratio;
  };
  // The numbers beside the rows are width over height. Seven phones pass through one test, so the
  // class has to be worked out from the current screen on each call and not remembered from the
  // first.
  for (const Case& c : {Case{"iphone-notch", AspectRatio::_19_5x9},  // 0.462
                        Case{"android-1440", AspectRatio::_19_5x9},  // 0.486
                        Case{"android-1080", AspectRatio::_16x9},    // 0.5625
                        Case{"android-720", AspectRatio::_16x9},
                        Case{"android-tablet", AspectRatio::_16x9},    // 0.625
                        Case{"android-1200x1800", AspectRatio::_4x3},  // 0.667
                        Case{"ipad", AspectRatio::_4x3}}) {            // 0.75
    StandInFor(c.profile);
    EXPECT_EQ(ResolutionManager::CurrentAspectRatio(), c.ratio) << c.profile;
  }
  struct Size {
    int width;
    int height;
    AspectRatio ratio;
  };
  // Portrait sizes change class at 0.5 and 0.63, landscape ones at 1.7 and 2. The two pairs are
  // not inverses of each other: 1699x1000 is 4x3, but turned upright it measures about 0.589,
  // which falls in the 16x9 range.
  for (const Size& s : {Size{1000, 2000, AspectRatio::_19_5x9},  // exactly 0.5
                        Size{1001, 2000, AspectRatio::_16x9},
                        Size{630, 1000, AspectRatio::_16x9},  // 0.63 in float is just below
                        Size{631, 1000, AspectRatio::_4x3},
                        Size{1000, 1000, AspectRatio::_4x3},     // square counts as portrait
                        Size{2000, 1000, AspectRatio::_19_5x9},  // exactly 2, landscape
                        Size{1920, 1080, AspectRatio::_16x9},
                        Size{1700, 1000, AspectRatio::_16x9},  // 1.7 in float is just above
                        Size{1699, 1000, AspectRatio::_4x3}, Size{2048, 1536, AspectRatio::_4x3}}) {
    EXPECT_EQ(ResolutionManager::Classify(s.width, s.height), s.ratio)
        << s.width << "x" << s.height;
  }
}

TEST_F(ResolutionScalingTest, TheScalerTakesTheEntryOfTheMeasuredOrForcedClass) {
  // The forced ratio counts only when forceRatio is set; in the other rows its value must have no
  // effect. The scale is the one expected afterwards.
  struct Case {
    const char* name;
    const char* profile;
    bool forceRatio;
    AspectRatio forcedRatio;
    bool isPortrait;
    glm::vec3 scale;
  };
  const std::vector<Case> cases{
      {"tablet, portrait", "ipad", false, AspectRatio::_16x9, true, {0.8f, 0.8f, 1.0f}},
      {"tablet, landscape", "ipad", false, AspectRatio::_16x9, false, {0.7f, 0.7f, 1.0f}},
      {"notch", "iphone-notch", false, AspectRatio::_16x9, true, {0.9f, 0.9f, 1.0f}},
      {"forced over the tablet", "ipad", true, AspectRatio::_19_5x9, true, {0.9f, 0.9f, 1.0f}},
      {"no entry: unchanged", "android-1080", false, AspectRatio::_16x9, true, {2, 2, 2}},
      {"forced, no entry", "ipad", true, AspectRatio::_3x2, true, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    engine::DeviceProfile::Stop();
    StandInFor(c.profile);
    engine::GameObject* object = engine.ActiveScene()->CreateGameObject(c.name);
    object->AddComponent<engine::ui::RectTransform>();
    // No entry uses 2, so an object left alone can be told from a scaled one. It also shows that
    // an entry replaces the scale and does not multiply it: the upright tablet ends at 0.8, not
    // 1.6.
    object->transform()->SetLocalScale({2, 2, 2});
    auto* scaler = object->AddComponent<ResolutionScaler>();
    // Each entry holds the class, then the landscape scale, then the portrait one: the tablet
    // takes 0.7 lying down and 0.8 upright.
    scaler->scalesByRatio = {{AspectRatio::_4x3, {0.7f, 0.7f, 1.0f}, {0.8f, 0.8f, 1.0f}},
                             {AspectRatio::_19_5x9, {1, 1, 1}, {0.9f, 0.9f, 1.0f}},
                             {AspectRatio::_4x3, {5, 5, 5}, {5, 5, 5}}};  // the first one wins
    scaler->forceRatio = c.forceRatio;
    scaler->forcedRatio = c.forcedRatio;
    scaler->isPortrait = c.isPortrait;
    scaler->Scale();
    // Exact equality is enough because the expected scale is an entry's own value or the starting
    // one, with no arithmetic in between.
    EXPECT_EQ(object->transform()->localScale(), c.scale) << c.name;
  }
}

TEST_F(ResolutionScalingTest, AScalerWithoutARectTransformWarnsAndScalesNothing) {
  engine::GameObject* object = engine.ActiveScene()->CreateGameObject("Plain");
  auto* scaler = object->AddComponent<ResolutionScaler>();
  scaler->scalesByRatio = {{AspectRatio::_16x9, {3, 3, 3}, {3, 3, 3}}};
  // The capture has to be in place before the call that warns. The logged text carries the
  // object's name and the component in front of the message.
  engine::LogCapture log;
  scaler->Scale();
  EXPECT_EQ(object->transform()->localScale(), glm::vec3(1.0f));
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Warning,
                   "Plain (ResolutionScaler): " + std::string(ResolutionScaler::kNoRectTransform)));
}

TEST_F(ResolutionScalingTest, TheSafeAreaAnchorsTheContainerClearOfTheNotch) {
  struct Case {
    const char* profile;
    glm::vec2 anchorMin;
    glm::vec2 anchorMax;
  };
  // Anchors are fractions of the screen measured from the bottom. On iphone-notch 102 of 2532
  // pixels are kept free below, about 0.040, and 2532 - 2391 = 141 above; android-1440 keeps 96
  // free at the top only, and android-1080 fills the screen.
  for (const Case& c : {Case{"iphone-notch", {0.0f, 102.0f / 2532.0f}, {1.0f, 2391.0f / 2532.0f}},
                        Case{"android-1440", {0.0f, 0.0f}, {1.0f, 2864.0f / 2960.0f}},
                        Case{"android-1080", {0.0f, 0.0f}, {1.0f, 1.0f}}}) {
    engine::DeviceProfile::Stop();
    StandInFor(c.profile);
    engine::GameObject* object = engine.ActiveScene()->CreateGameObject(c.profile);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    auto* safeArea = object->AddComponent<QuillLibrary::SafeArea>();
    // The container to anchor is handed over by hand here and must be set before ApplySafeArea is
    // called.
    safeArea->rect = engine::Ref<engine::ui::RectTransform>(rect);
    safeArea->ApplySafeArea();
    // The tolerance is far finer than a pixel, which on the tallest of these screens is 1/2960,
    // about 0.00034.
    EXPECT_NEAR(rect->anchorMin.x, c.anchorMin.x, 1e-6f) << c.profile;
    EXPECT_NEAR(rect->anchorMin.y, c.anchorMin.y, 1e-6f) << c.profile;
    EXPECT_NEAR(rect->anchorMax.x, c.anchorMax.x, 1e-6f) << c.profile;
    EXPECT_NEAR(rect->anchorMax.y, c.anchorMax.y, 1e-6f) << c.profile;
  }
}

// The screens as authored: the HUD and the top bar inside the notched phone's safe area, and the
// home screen's reference box scaled to fit each class.
TEST_F(ResolutionScalingTest, TheGameScreensFitEachPhone) {
  struct Case {
    const char* profile;
    float homeScale;
    float safeBottom;
    float safeTop;
  };
  for (const Case& c : {Case{"iphone-notch", 0.9f, 102.0f / 2532.0f, 2391.0f / 2532.0f},
                        Case{"ipad", 0.86f, 0.0f, 1.0f}}) {
    engine::DeviceProfile::Stop();
    // The phone is chosen before the world is built, so the scene meets the right screen from the
    // moment it loads.
    StandInFor(c.profile);
    engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
    // Each phone gets a world of its own with its own engine; the scene lives there, and the
    // fixture's engine takes no part in this case.
    gametest::GameWorld world;
    world.Store().SetInt("LevelsCleared", 1);  // a returning player: the home screen shows
    engine::Scene* scene = world.Enter("Game");
    ASSERT_NE(scene, nullptr);
    // The components that scale and anchor the screens get these frames to do their work, as
    // nothing here calls them directly.
    world.engine.RunFrames(2);
    engine::Transform* home = nullptr;
    {
      engine::GameObject* canvas = scene->Find("Canvas");
      ASSERT_NE(canvas, nullptr);
      home = canvas->transform()->Find("Home");
      ASSERT_NE(home, nullptr);
      EXPECT_FLOAT_EQ(home->localScale().x, c.homeScale) << c.profile;
    }
    // The HUD starts with the level.
    GameEvents::Publish(GameEvents::ActivityStart{});
    // Frames must follow the event before the anchors are read, to give the HUD time to start.
    world.engine.RunFrames(2);
    engine::GameObject* canvas = scene->Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // All three containers must end with the same vertical anchors, so one that lacks its
    // safe-area setup in the scene is reported by name.
    for (const char* container : {"HUD", "Top Bar", "Onboarding"}) {
      engine::Transform* found = canvas->transform()->Find(container);
      ASSERT_NE(found, nullptr) << container;
      auto* rect = found->gameObject()->GetComponent<engine::ui::RectTransform>();
      EXPECT_NEAR(rect->anchorMin.y, c.safeBottom, 1e-6f) << c.profile << " " << container;
      EXPECT_NEAR(rect->anchorMax.y, c.safeTop, 1e-6f) << c.profile << " " << container;
    }
  }
}

}  // namespace
