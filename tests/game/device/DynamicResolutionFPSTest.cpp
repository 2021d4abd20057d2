#include "game/device/DynamicResolutionFPS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/setup/StandardSystems.h"
#include "engine/ui/DebugOverlay.h"

namespace {

constexpr float kStep = 0.02f;

class DynamicResolutionFPSTest : public ::testing::Test {
 protected:
  DynamicResolutionFPSTest() : engine(engine::EngineOptions{1.0f / 60.0f, 7}) {
    engine::Screen::Reset();
    engine::QualitySettings::Reset();
    // A preset that allows the whole screen, so the scale the controller sets is the one drawn.
    engine::QualitySettings::SetPresets({{"Full", 1, engine::ShadowQuality::Blob, 1.0f}});
    engine::AddStandardSystems(engine, {.headless = true});
    engine::GameObject* object = engine.ActiveScene()->CreateGameObject("Device");
    controller = object->AddComponent<DynamicResolutionFPS>();
  }
  ~DynamicResolutionFPSTest() override {
    engine::DeviceProfile::Stop();
    engine::Screen::Reset();
    engine::QualitySettings::Reset();
    engine::Application::SetTargetFrameRate(-1);
  }
  // The controller as a designer sets it, measuring `fps` against `setPoint`.
  void Tune(float kp, float ki, float kd, glm::vec2 bounds, int fps, int setPoint) {
    controller->kp = kp;
    controller->ki = ki;
    controller->kd = kd;
    controller->integratorBounds = bounds;
    controller->_fps = fps;
    controller->setPoint = setPoint;
  }
  engine::Engine engine;
  DynamicResolutionFPS* controller = nullptr;
};

TEST_F(DynamicResolutionFPSTest, AVSyncedDisplayAimsBelowItsTargetAndNoTargetExceedsTheDisplay) {
  struct Case {
    int targetFps;
    int vSyncCount;
    int refresh;  // of the phone shown
    int target;   // after the first frame
    int setPoint;
  };
  const std::vector<Case> cases{
      {60, 1, 60, 60, 45}, {30, 1, 60, 30, 30},  {120, 1, 60, 60, 45},
      {60, 0, 60, 60, 60}, {120, 0, 90, 90, 90}, {75, 1, 90, 75, 60},  // 75 - round(7.5)
  };
  for (const Case& c : cases) {
    engine::DeviceProfile::Stop();
    (c.refresh == 90 ? engine::DeviceProfile::Find("android-1440")
                     : engine::DeviceProfile::Find("android-1080"))
        ->Start();
    engine::QualitySettings::SetVSyncCount(c.vSyncCount);
    engine::QualitySettings::SetRenderScale(0.7f);
    controller->targetFps = c.targetFps;
    controller->setPlayerTargetFps = true;
    controller->OnFirstFrame();
    EXPECT_EQ(controller->targetFps, c.target) << c.targetFps << "@" << c.refresh;
    EXPECT_EQ(controller->setPoint, c.setPoint) << c.targetFps << "@" << c.refresh;
    EXPECT_EQ(engine::Application::TargetFrameRate(), c.target);
    EXPECT_EQ(engine::QualitySettings::RenderScale(), 1.0f);
  }
}

TEST_F(DynamicResolutionFPSTest, OneStepWorkedByHand) {
  Tune(0.01f, 0.5f, 0.0001f, {-1.0f, 1.0f}, 50, 60);
  controller->bias = 0.01f;
  controller->_oldEerror = -4;
  controller->_oldIntegral = 0.3f;
  engine::QualitySettings::SetRenderScale(0.9f);
  controller->UpdateController(kStep);
  // e = -10; I = 0.3 + 0.02 * -10 = 0.1; D = (-10 - -4) / 0.02 = -300;
  // output = 0.01 + 0.01 * -10 + 0.5 * 0.1 + 0.0001 * -300 = -0.07.
  EXPECT_EQ(controller->_oldEerror, -10);
  EXPECT_NEAR(controller->_oldIntegral, 0.1f, 1e-6f);
  EXPECT_NEAR(controller->_output, -0.07f, 1e-6f);
  EXPECT_NEAR(engine::QualitySettings::RenderScale(), 0.83f, 1e-6f);
  EXPECT_EQ(controller->setPoint, 60);
}

TEST_F(DynamicResolutionFPSTest, TheScaleStaysBetweenTheFloorAndFull) {
  Tune(0.1f, 0.0f, 0.0f, {-1.0f, 1.0f}, 50, 60);
  controller->UpdateController(kStep);
  EXPECT_NEAR(controller->_output, -1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(engine::QualitySettings::RenderScale(), 0.65f);
  controller->_fps = 61;
  controller->UpdateController(kStep);
  EXPECT_FLOAT_EQ(engine::QualitySettings::RenderScale(), 0.75f);
  controller->_fps = 90;
  controller->UpdateController(kStep);
  EXPECT_FLOAT_EQ(engine::QualitySettings::RenderScale(), 1.0f);
}

// Under a preset that caps the scale, wanting more than the cap is drawn no differently: a
// step down from there makes the frame cheaper at once, and the panel shows the scale drawn.
TEST_F(DynamicResolutionFPSTest, StepsFromTheScaleThePresetDraws) {
  engine::QualitySettings::SetPresets({{"Capped", 1, engine::ShadowQuality::Blob, 0.75f}});
  Tune(0.01f, 0.0f, 0.0f, {-1.0f, 1.0f}, 55, 60);
  engine::QualitySettings::SetRenderScale(1.0f);
  controller->UpdateController(kStep);
  EXPECT_FLOAT_EQ(engine::QualitySettings::CappedRenderScale(), 0.70f);
  controller->_fps = 90;  // far above: wanted 1, drawn at the cap
  controller->UpdateController(kStep);
  EXPECT_FLOAT_EQ(engine::QualitySettings::CappedRenderScale(), 0.75f);
  controller->_fps = 58;
  controller->UpdateController(kStep);
  EXPECT_FLOAT_EQ(engine::QualitySettings::CappedRenderScale(), 0.73f);
  EXPECT_NE(controller->StatsText().find("\nRender Scale: 0.73\n"), std::string::npos);
}

// The set point moves only while the stored integral is pinned at a bound, and each move
// clears it.
TEST_F(DynamicResolutionFPSTest, ThePinnedIntegralHalvesOrDoublesTheSetPoint) {
  // Bounds (0, 0): always pinned, so every update below halves and every one above doubles,
  // halves to the even neighbour and never past the display's 60 Hz. A halving that lands
  // under the measured rate doubles back in the same update (15 -> 8 -> 16).
  Tune(0.0f, 0.0f, 0.0f, {0.0f, 0.0f}, 10, 60);
  std::vector<int> setPoints;
  for (int fps : {10, 10, 10, 100, 100, 100, 100}) {
    controller->_fps = fps;
    controller->UpdateController(kStep);
    setPoints.push_back(controller->setPoint);
  }
  EXPECT_EQ(setPoints, (std::vector<int>{30, 15, 16, 32, 60, 60, 60}));

  controller->setPoint = 45;
  controller->_fps = 10;
  controller->UpdateController(kStep);
  EXPECT_EQ(controller->setPoint, 22);
  controller->setPoint = 45;
  controller->_fps = 100;
  controller->UpdateController(kStep);
  EXPECT_EQ(controller->setPoint, 60);

  // Bounds (-1, 1): 10 fps short takes five updates of 0.02 s to pin the integral at -1.
  Tune(0.0f, 0.0f, 0.0f, {-1.0f, 1.0f}, 50, 60);
  controller->_oldIntegral = 0.0f;
  for (int update = 1; update <= 4; ++update) {
    controller->UpdateController(kStep);
    EXPECT_EQ(controller->setPoint, 60) << update;
  }
  controller->UpdateController(kStep);
  EXPECT_EQ(controller->setPoint, 30);
  EXPECT_EQ(controller->_oldIntegral, 0.0f);
  // Well above the new set point the integral climbs to +1, and the set point goes back up.
  controller->_fps = 80;
  int updates = 0;
  while (controller->setPoint == 30 && updates < 100) {
    controller->UpdateController(kStep);
    ++updates;
  }
  EXPECT_EQ(controller->setPoint, 60);
  EXPECT_EQ(updates, 1);  // 50 over: 0.02 * 50 = 1 at once
}

TEST_F(DynamicResolutionFPSTest, UpdatesEveryPeriodOfPhysicsSteps) {
  Tune(0.1f, 0.0f, 0.0f, {-1.0f, 1.0f}, 55, 60);
  controller->interationPeriod = 10;
  for (int step = 1; step < 10; ++step)
    controller->OnFixedUpdate();
  EXPECT_EQ(engine::QualitySettings::RenderScale(), 1.0f);
  controller->OnFixedUpdate();
  EXPECT_FLOAT_EQ(engine::QualitySettings::RenderScale(), 0.65f);
  EXPECT_EQ(controller->fixedCount, 0);
}

TEST_F(DynamicResolutionFPSTest, ThePanelIsRebuiltEveryFifthFrameOnlyWhenAskedFor) {
  auto* overlay = engine::ui::DebugOverlay::Current();
  ASSERT_NE(overlay, nullptr);
  for (int frame = 0; frame < 10; ++frame)
    controller->OnUpdate();
  EXPECT_TRUE(controller->textUI.empty());
  EXPECT_TRUE(overlay->Labels().empty());

  controller->showStats = true;
  controller->targetFps = 60;
  controller->setPoint = 45;
  for (int frame = 1; frame <= 4; ++frame)
    controller->OnUpdate();
  EXPECT_TRUE(controller->textUI.empty());
  controller->OnUpdate();
  EXPECT_EQ(controller->count, 0);
  EXPECT_EQ(controller->textUI.rfind("FPS: ", 0), 0u);
  EXPECT_NE(controller->textUI.find("\nTarget FPS: 60\nSet Point: 45\nRefresh Rate: 60\n"),
            std::string::npos);
  EXPECT_NE(controller->textUI.find("\nRender Scale: 1\nError: 0\nIntegral: 0\nOutput: 0"),
            std::string::npos);
  ASSERT_FALSE(overlay->Labels().empty());
  const engine::ui::DebugOverlay::OverlayLabel& label = overlay->Labels().back();
  EXPECT_EQ(label.position, glm::vec2(10.0f, 50.0f));
  EXPECT_EQ(label.size, glm::vec2(400.0f, 300.0f));
  EXPECT_EQ(label.fontSize, 24.0f);  // 96 dpi on this display, a quarter of it
  EXPECT_EQ(label.color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(label.text, controller->textUI);
}

// The panel measures the same in inches on every phone, whatever resolution it runs at: its text
// as a share of an inch, its box as on a desktop display, all nine lines inside it, and its
// corner clear of a notch.
TEST_F(DynamicResolutionFPSTest, ThePanelKeepsItsInchesOnEveryPhone) {
  struct Case {
    const char* profile;
    bool halfRes;
  };
  for (const Case& c : {Case{"iphone-notch", false}, Case{"android-1080", true},
                        Case{"android-720", true}, Case{"ipad", false}}) {
    SCOPED_TRACE(c.profile);
    const engine::DeviceProfile& phone = *engine::DeviceProfile::Find(c.profile);
    phone.Start();
    if (c.halfRes) engine::Screen::SetResolution(phone.width / 2, phone.height / 2, true);
    controller->showStats = true;
    for (int frame = 0; frame < 5; ++frame)
      controller->OnUpdate();
    const engine::ui::DebugOverlay::OverlayLabel& label =
        engine::ui::DebugOverlay::Current()->Labels().back();
    const float inchesPerPixel =
        static_cast<float>(phone.width) / static_cast<float>(engine::Screen::Width()) / phone.dpi;
    EXPECT_NEAR(label.fontSize * inchesPerPixel, controller->fontSizeScale, inchesPerPixel);
    EXPECT_NEAR(label.size.x * inchesPerPixel, 400.0f / 96.0f, 0.01f);
    EXPECT_NEAR(label.size.y * inchesPerPixel, 300.0f / 96.0f, 0.01f);
    EXPECT_LE(9.0f * label.fontSize, label.size.y) << "every line shows";
    const engine::PixelRect safe = engine::Screen::SafeArea();
    EXPECT_GE(label.position.y,
              static_cast<float>(engine::Screen::Height() - safe.y - safe.height));
    EXPECT_GE(label.position.x, static_cast<float>(safe.x));
    engine::DeviceProfile::Stop();
  }
}

}  // namespace
