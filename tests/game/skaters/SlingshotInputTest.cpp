#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/PlatformSystem.h"
#include "game/skaters/SlingshotInput.h"
#include "game/testkit/GameTestKit.h"

namespace {

// A 1080 x 1920 screen at 400 dpi.
class SlingshotInputTest : public ::testing::Test {
 protected:
  SlingshotInputTest() {
    // Changes only the density of the current display and keeps its size. The density must be
    // fixed because releases are divided by it.
    engine::DisplayInfo display = Platform().Display();
    display.dpi = 400.0f;
    Platform().SetDisplay(display);
    input = world.engine.ActiveScene()->CreateGameObject("Input")->AddComponent<SlingshotInput>();
    input->OnDrag.Add([this](glm::vec2 drag) { drags.push_back(drag); });
    input->OnRelease.Add([this](glm::vec2 release) { releases.push_back(release); });
    input->Init();
    world.engine.Frame();
  }

  engine::HeadlessPlatform& Platform() {
    return *world.engine.GetSystem<engine::PlatformSystem>()->BackendAs<engine::HeadlessPlatform>();
  }
  // Takes the platform call as a member pointer so that press, move and release share one path:
  // the same mouse pointer each time, then a frame in which the input can notice it.
  void Step(void (engine::HeadlessPlatform::*act)(glm::vec2, int64_t), glm::vec2 at) {
    (Platform().*act)(at, engine::InputState::kMouse);
    world.engine.Frame();
  }

  gametest::GameWorld world;
  engine::LogCapture log;
  SlingshotInput* input = nullptr;
  std::vector<glm::vec2> drags;
  std::vector<glm::vec2> releases;
};

TEST_F(SlingshotInputTest, ADragReportsFractionsOfTheScreenAndTheReleaseInches) {
  const glm::vec2 down(540.0f, 1200.0f);
  Step(&engine::HeadlessPlatform::Press, down);
  ASSERT_EQ(drags.size(), 1u) << "the press frame itself reports";
  EXPECT_EQ(drags[0], glm::vec2(0.0f));
  // Each axis has its own divisor: 108 / 1080 = 0.1 across and -576 / 1920 = -0.3 down.
  Step(&engine::HeadlessPlatform::Move, down + glm::vec2(108.0f, -576.0f));
  ASSERT_EQ(drags.size(), 2u);
  EXPECT_NEAR(drags[1].x, 0.1f, 1e-5f);
  EXPECT_NEAR(drags[1].y, -0.3f, 1e-5f) << "30 % of the height, pulled down";
  EXPECT_TRUE(releases.empty());
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Info, "Input (SlingshotInput): Drag: (0.10, -0.30, 0.00)"));

  // The offset counts from the press, not from the last move: -200 / 400 = -0.5 inches. The
  // release frame adds no drag, so that count stays at two.
  Step(&engine::HeadlessPlatform::Release, down + glm::vec2(0.0f, -200.0f));
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_NEAR(releases[0].x, 0.0f, 1e-6f);
  EXPECT_NEAR(releases[0].y, -0.5f, 1e-6f) << "200 px at 400 dpi";
  EXPECT_EQ(drags.size(), 2u);

  // And it waits for the next finger.
  Step(&engine::HeadlessPlatform::Press, down);
  Step(&engine::HeadlessPlatform::Release, down);
  EXPECT_EQ(drags.size(), 3u);
  EXPECT_EQ(releases.size(), 2u);
}

TEST_F(SlingshotInputTest, ATapGivesOneStillDragAndAStillRelease) {
  Platform().Tap({300.0f, 300.0f});
  // Three frames are enough for both the press and the release of the tap to be seen.
  world.engine.RunFrames(3);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0], glm::vec2(0.0f));
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0], glm::vec2(0.0f));
}

// A press and a release between two frames (a quick click, a bot's tap) show as both down
// and up in one frame. Each is a tap, answered in that frame, and the next finger is a new
// press; the detection waits a frame in between rather than seeing the same press for ever.
TEST_F(SlingshotInputTest, APressAndReleaseInOneFrameIsATap) {
  const struct {
    const char* name;
    glm::vec2 from, to;
  } cases[] = {
      {"a tap", {300.0f, 300.0f}, {300.0f, 300.0f}},
      {"a drag begun and ended in one frame", {540.0f, 1200.0f}, {540.0f, 600.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    drags.clear();
    releases.clear();
    Platform().Press(c.from);
    Platform().Move(c.to);
    Platform().Release(c.to);
    world.engine.Frame();
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0], glm::vec2(0.0f));
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0], glm::vec2(0.0f));
    world.engine.RunFrames(3);
    EXPECT_EQ(drags.size(), 1u) << "the same press seen again";

    // The next finger is a drag of its own, from where it went down.
    Step(&engine::HeadlessPlatform::Press, c.from);
    Step(&engine::HeadlessPlatform::Release, c.from + glm::vec2(0.0f, -200.0f));
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_NEAR(releases[1].y, -0.5f, 1e-6f);
  }
}

// The scene that a button's quick click loads switches the detection on at the end of that
// click's frame, while the press still shows as this frame's.
TEST_F(SlingshotInputTest, SwitchedOnInTheFrameOfAOneFrameClickItStillLetsTheFrameEnd) {
  input->SetDragEnabled(false);
  Platform().Press({200.0f, 200.0f});
  Platform().Release({200.0f, 200.0f});
  world.engine.Frame();
  input->SetDragEnabled(true);  // returns: the press is answered once, not waited on for ever
  world.engine.RunFrames(3);
  EXPECT_EQ(releases.size(), 1u);
  Step(&engine::HeadlessPlatform::Press, {500.0f, 900.0f});
  Step(&engine::HeadlessPlatform::Release, {500.0f, 900.0f});
  EXPECT_EQ(releases.size(), 2u);
}

TEST_F(SlingshotInputTest, SwitchingOffMidDragEndsItWithoutARelease) {
  Step(&engine::HeadlessPlatform::Press, {500.0f, 900.0f});
  input->SetDragEnabled(false);
  EXPECT_FALSE(input->DragEnabled());
  // The finger is still down, but with dragging off neither its move nor its release is reported;
  // the single drag is from the press frame.
  Step(&engine::HeadlessPlatform::Move, {500.0f, 600.0f});
  Step(&engine::HeadlessPlatform::Release, {500.0f, 600.0f});
  EXPECT_EQ(drags.size(), 1u);
  EXPECT_TRUE(releases.empty());

  // Switched on twice, it still reports each frame once.
  input->SetDragEnabled(true);
  // A second switch-on must not hook the input up again, or the next press would add two drags
  // instead of one.
  input->SetDragEnabled(true);
  Step(&engine::HeadlessPlatform::Press, {500.0f, 900.0f});
  Step(&engine::HeadlessPlatform::Release, {500.0f, 900.0f});
  EXPECT_EQ(drags.size(), 2u);
  EXPECT_EQ(releases.size(), 1u);
}

TEST_F(SlingshotInputTest, AListenerRemovedHearsNoMore) {
  int heard = 0;
  // Joins the fixture's own listener on the same event. The returned id is the handle for removal,
  // which succeeds once and then reports false.
  const uint64_t id = input->OnDrag.Add([&](glm::vec2) { ++heard; });
  Step(&engine::HeadlessPlatform::Press, {10.0f, 10.0f});
  EXPECT_TRUE(input->OnDrag.Remove(id));
  EXPECT_FALSE(input->OnDrag.Remove(id));
  Step(&engine::HeadlessPlatform::Move, {20.0f, 10.0f});
  EXPECT_EQ(heard, 1);
  // The fixture's listener is untouched by the removal and hears both frames.
  EXPECT_EQ(drags.size(), 2u);
}

}  // namespace
