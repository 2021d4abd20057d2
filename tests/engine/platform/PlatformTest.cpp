/*
 * Drives an Engine over a scripted platform without a window and checks what game code would
 * observe: pointer edges, the Screen's figures, pausing and the interruption count. The main
 * fixture hands the back end to the engine but keeps a raw pointer to it, so a test scripts input
 * on one side and reads a probe component's record of each frame on the other. Frame timing,
 * Screen fallbacks and SystemInfo are tested without an engine. Screen is static state, so the
 * fixtures that change it reset it before and after each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/FrameTimer.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"

namespace engine {
namespace {

// Records what the pointer read in each frame's update, as game code would see it.
class PointerProbe : public Component {
 public:
  struct Seen {
    bool down;
    bool held;
    bool up;
    glm::vec2 position;
  };
  void OnUpdate() override {
    seen.push_back({Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp(),
                    Input::PointerPosition()});
  }
  std::vector<Seen> seen;
};

class HeadlessPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    auto backend = std::make_unique<HeadlessPlatform>(1080, 1920);
    // Taken before the move below, which leaves backend null. From then on the engine side owns
    // the object, so this pointer is good only as long as the engine is.
    platform = backend.get();
    engine.AddSystem(std::make_unique<PlatformSystem>(std::move(backend)), SystemOrder::kInput);
    probe = engine.ActiveScene()->CreateGameObject("Probe")->AddComponent<PointerProbe>();
    // Fills seen[0] with an idle frame, so the frames a test runs itself start at index 1.
    engine.Frame();  // the probe's first frame
  }
  void TearDown() override { Screen::Reset(); }

  Engine engine{{.fixedFrameTime = 1.0f / 60.0f}};
  HeadlessPlatform* platform = nullptr;
  PointerProbe* probe = nullptr;
};

TEST_F(HeadlessPlatformTest, ScriptedTapReachesTheGameOverTwoFrames) {
  // One call scripts both halves of the tap. With the set-up's frame there are four records: 1 has
  // the press, 2 the release with the position still readable, and 3 is idle again.
  platform->Tap({540, 100});
  engine.RunFrames(3);
  ASSERT_EQ(probe->seen.size(), 4u);
  EXPECT_TRUE(probe->seen[1].down);
  EXPECT_TRUE(probe->seen[1].held);
  EXPECT_FALSE(probe->seen[2].held);
  EXPECT_TRUE(probe->seen[2].up);
  EXPECT_EQ(probe->seen[2].position, glm::vec2(540, 100));
  EXPECT_FALSE(probe->seen[3].down || probe->seen[3].up);
}

TEST_F(HeadlessPlatformTest, ReportsItsDisplayToTheScreen) {
  EXPECT_EQ(Screen::Width(), 1080);
  EXPECT_EQ(Screen::Height(), 1920);
  EXPECT_EQ(Screen::Dpi(), Screen::kDefaultDpi);
  EXPECT_EQ(Screen::SafeArea(), (PixelRect{0, 0, 1080, 1920}));
  ASSERT_TRUE(Screen::SetResolution(720, 1280, false));
  EXPECT_EQ(Screen::Width(), 720);
  // The change also reaches the back end, whose own display figures must agree with the Screen's.
  EXPECT_EQ(platform->Display().height, 1280);
  Screen::SetSleepTimeout(Screen::kNeverSleep);
  EXPECT_FALSE(platform->SleepAllowed());
}

TEST_F(HeadlessPlatformTest, LosingFocusPausesWithoutTouchingTheTimeScale) {
  Time::SetTimeScale(0.5f);
  platform->Press({10, 10});
  engine.Frame();
  platform->SetFocused(false);
  EXPECT_TRUE(platform->GamePaused());
  // The pause can be read at once, but the forced release shows only when a frame runs. The first
  // frame after the loss still reaches the probe's OnUpdate.
  engine.Frame();
  EXPECT_TRUE(probe->seen.back().up) << "a held pointer is let go when focus goes";
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
  platform->SetFocused(true);
  EXPECT_FALSE(platform->GamePaused());
  // Focus is held again here, so minimising alone has to be enough to pause.
  platform->SetMinimised(true);
  EXPECT_TRUE(platform->GamePaused());
}

// The game learns of a trip away by the count, as its frames stop while the window is away:
// one per departure, however long it lasts.
TEST_F(HeadlessPlatformTest, EachDepartureCountsOnceAsAnInterruption) {
  // The count is static and may not be zero when this test starts, so only the rise from here is
  // checked.
  const int before = Application::Interruptions();
  platform->SetFocused(false);
  engine.RunFrames(3);
  platform->SetMinimised(true);  // still away
  engine.Frame();
  // The two absences overlap: the window was minimised before focus came back, so it was never
  // fully back in between and the count rises by one, not two.
  platform->SetFocused(true);
  platform->SetMinimised(false);
  engine.Frame();
  EXPECT_EQ(Application::Interruptions(), before + 1);
  platform->SetMinimised(true);
  engine.Frame();
  EXPECT_EQ(Application::Interruptions(), before + 2);
  platform->SetMinimised(false);
}

TEST(FrameTimerTest, SkipsPausedTimeEntirely) {
  struct Step {
    double now;
    bool paused;
    std::optional<float> expected;
  };
  // One timer takes the rows in order, so each result depends on the rows before it. The first
  // reading gives 0, and 10.5 gives 0.5. Paused readings give no frame at all. The reading at 60.0
  // gives 0, not the 10 s since the last paused reading or the 49.5 s since the last running one,
  // and 60.25 then gives 0.25.
  const std::vector<Step> steps = {
      {10.0, false, 0.0f},        {10.5, false, 0.5f}, {11.0, true, std::nullopt},
      {50.0, true, std::nullopt}, {60.0, false, 0.0f}, {60.25, false, 0.25f},
      {60.0, false, 0.0f},  // a clock that steps back never gives a negative frame
  };
  FrameTimer timer;
  for (const Step& step : steps) {
    const std::optional<float> got = timer.Next(step.now, step.paused);
    // Fatal on a mismatch, so the dereferences below are reached only when both sides hold a
    // value.
    ASSERT_EQ(got.has_value(), step.expected.has_value()) << "at " << step.now;
    if (got) {
      EXPECT_FLOAT_EQ(*got, *step.expected) << "at " << step.now;
    }
  }
}

// The screen is the process's: each test starts from the default one and leaves it so.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::Reset(); }
  void TearDown() override { Screen::Reset(); }
};

TEST_F(ScreenTest, MissingDensityAndRefreshFallBackAndAreLoggedOnce) {
  LogCapture log;
  // A density or rate of 0 counts as not reported, and the empty safe area becomes the whole
  // 800x600 display.
  DisplayInfo reported{800, 600, 0.0f, 0, {}, false};
  Screen::Report(reported);
  Screen::Report(reported);
  EXPECT_EQ(Screen::Dpi(), 96.0f);
  EXPECT_EQ(Screen::RefreshRate(), 60);
  EXPECT_EQ(Screen::SafeArea(), (PixelRect{0, 0, 800, 600}));
  EXPECT_EQ(log.Texts(LogLevel::Info),
            (std::vector<std::string>{"display reports no density; using 96 dpi",
                                      "display reports no refresh rate; using 60 Hz"}));
  // Real figures replace the fallbacks, so an early incomplete report does not stick.
  Screen::Report({800, 600, 160.0f, 90, {}, false});
  EXPECT_EQ(Screen::Dpi(), 160.0f);
  EXPECT_EQ(Screen::RefreshRate(), 90);
}

TEST_F(ScreenTest, RefusesSizesThatAreNotPositive) {
  LogCapture log;
  EXPECT_FALSE(Screen::SetResolution(0, 100, false));
  EXPECT_FALSE(Screen::SetResolution(100, -1, false));
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  // 540 is the width Reset leaves, so a refused size changes nothing.
  EXPECT_EQ(Screen::Width(), 540);
}

TEST(SystemInfoTest, ReportsThisMachine) {
  EXPECT_GT(SystemInfo::SystemMemorySize(), 256);
  EXPECT_EQ(SystemInfo::Platform(), RuntimePlatform::LinuxDesktop);
  EXPECT_EQ(SystemInfo::PlatformName(RuntimePlatform::IPad), "IPad");
}

}  // namespace
}  // namespace engine
