/*
 * Feeds queued pointer and key events into an InputState and checks what it reports frame by
 * frame. Events go in first and BeginFrame then makes them visible, so each check reads the state
 * after that call. The pointer cases are a table of event steps with expected readings, run by one
 * shared test on a fresh state, while the key tests are written out step by step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/platform/InputState.h"

namespace engine {
namespace {

// What the pointer reads in one frame. The down and up flags mark edges and last a single frame,
// while held is the state at the end of the frame's events.
struct Expected {
  bool down;
  bool held;
  bool up;
  glm::vec2 position;
};

struct PointerCase {
  const char* name;
  // Events queued before each frame, and what the pointer reads in that frame.
  std::vector<std::function<void(InputState&)>> frames;
  std::vector<Expected> expected;
};

// Two different ids, so that the cases can tell the first finger from a later one.
constexpr int64_t kFinger1 = 11;
constexpr int64_t kFinger2 = 12;

class PointerTest : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerTest, ReadsOnePrimaryPointer) {
  const PointerCase& c = GetParam();
  // The loop indexes both lists with one counter, so a row of unequal lengths has to stop here.
  ASSERT_EQ(c.frames.size(), c.expected.size());
  InputState input;
  for (size_t frame = 0; frame < c.frames.size(); ++frame) {
    // Queued before BeginFrame, so that the events count for this frame and not the next.
    c.frames[frame](input);
    input.BeginFrame();
    const Expected& e = c.expected[frame];
    EXPECT_EQ(input.PointerDown(), e.down) << "frame " << frame;
    EXPECT_EQ(input.Pointer(), e.held) << "frame " << frame;
    EXPECT_EQ(input.PointerUp(), e.up) << "frame " << frame;
    // Compared exactly, which works because the cases use small whole numbers that a float holds
    // without rounding.
    EXPECT_EQ(input.PointerPosition(), e.position) << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, PointerTest,
    ::testing::Values(PointerCase{"PressHoldRelease",
                                  {[](InputState& i) {
                                     i.QueuePointerPress(InputState::kMouse, {10, 20});
                                   },
                                   [](InputState& i) {
                                     i.QueuePointerMove(InputState::kMouse, {30, 40});
                                   },
                                   [](InputState& i) {
                                     // The release carries its own position, so the pointer ends
                                     // at 35, 45 and stays there in the idle frame that follows.
                                     i.QueuePointerRelease(InputState::kMouse, {35, 45});
                                   },
                                   [](InputState&) {}},
                                  {{true, true, false, {10, 20}},
                                   {false, true, false, {30, 40}},
                                   {false, false, true, {35, 45}},
                                   {false, false, false, {35, 45}}}},
                      PointerCase{"TapBetweenTwoFrames",
                                  {[](InputState& i) {
                                     // Press and release fall into one frame, so down and up are
                                     // both true while held is false. A tap shorter than a frame
                                     // is not lost, and the position is that of the release.
                                     i.QueuePointerPress(kFinger1, {5, 5});
                                     i.QueuePointerRelease(kFinger1, {6, 6});
                                   },
                                   [](InputState&) {}},
                                  {{true, false, true, {6, 6}}, {false, false, false, {6, 6}}}},
                      PointerCase{"SecondFingerNeverMovesThePointer",
                                  {[](InputState& i) {
                                     i.QueuePointerPress(kFinger1, {100, 100});
                                   },
                                   [](InputState& i) {
                                     // The first finger is still down and stays the pointer, so
                                     // this press gives no down edge and the position remains 100,
                                     // 100.
                                     i.QueuePointerPress(kFinger2, {500, 500});
                                     i.QueuePointerMove(kFinger2, {600, 600});
                                   },
                                   [](InputState& i) {
                                     // Lifting the second finger gives no up edge, and the pointer
                                     // is still held by the first.
                                     i.QueuePointerRelease(kFinger2, {600, 600});
                                   },
                                   [](InputState& i) {
                                     i.QueuePointerRelease(kFinger1, {110, 120});
                                   }},
                                  {{true, true, false, {100, 100}},
                                   {false, true, false, {100, 100}},
                                   {false, true, false, {100, 100}},
                                   {false, false, true, {110, 120}}}},
                      PointerCase{"MouseIgnoredWhileAFingerIsDown",
                                  {[](InputState& i) {
                                     i.QueuePointerPress(kFinger1, {1, 1});
                                   },
                                   [](InputState& i) {
                                     // Neither the move nor the press from the mouse gets through:
                                     // the pointer stays held at 1, 1 with no new down edge.
                                     i.QueuePointerMove(InputState::kMouse, {9, 9});
                                     i.QueuePointerPress(InputState::kMouse, {9, 9});
                                   }},
                                  {{true, true, false, {1, 1}}, {false, true, false, {1, 1}}}},
                      PointerCase{"HoverMovesThePointerWithoutPressing",
                                  {[](InputState& i) {
                                    // With no finger down, a mouse move sets the position although
                                    // no button is pressed.
                                    i.QueuePointerMove(InputState::kMouse, {7, 8});
                                  }},
                                  {{false, false, false, {7, 8}}}},
                      PointerCase{"FocusLossLetsGo",
                                  {[](InputState& i) {
                                     i.QueuePointerPress(kFinger1, {3, 4});
                                   },
                                   [](InputState& i) {
                                     // Releases the finger at its last position, 3, 4. The
                                     // finger's own release then arrives in the same frame and
                                     // must leave the reading as it is: up, and no longer held.
                                     i.QueueReleaseAll();
                                     i.QueuePointerRelease(kFinger1, {3, 4});
                                   }},
                                  {{true, true, false, {3, 4}}, {false, false, true, {3, 4}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyTest, ReportsEdgesOnceAndHeldBetween) {
  InputState input;
  input.QueueKey(KeyCode::Space, true);
  input.BeginFrame();
  EXPECT_TRUE(input.KeyDown(KeyCode::Space));
  EXPECT_TRUE(input.Key(KeyCode::Space));

  // A second press without a release (key repeat) is not a new press.
  input.QueueKey(KeyCode::Space, true);
  input.BeginFrame();
  // The key was already held, so only the held state stays true and the down edge does not fire
  // again.
  EXPECT_FALSE(input.KeyDown(KeyCode::Space));
  EXPECT_TRUE(input.Key(KeyCode::Space));

  input.QueueKey(KeyCode::Space, false);
  input.BeginFrame();
  // The up edge and the end of the held state show in the same frame. Escape was never queued and
  // reads as not held.
  EXPECT_TRUE(input.KeyUp(KeyCode::Space));
  EXPECT_FALSE(input.Key(KeyCode::Space));
  EXPECT_FALSE(input.Key(KeyCode::Escape));
}

TEST(KeyTest, FocusLossReleasesHeldKeys) {
  InputState input;
  input.QueueKey(KeyCode::LeftArrow, true);
  input.BeginFrame();
  // No release is queued for the key itself, so the up edge checked below can only come from this
  // call. Without it the key would stay held after the window lost focus.
  input.QueueReleaseAll();
  input.BeginFrame();
  EXPECT_TRUE(input.KeyUp(KeyCode::LeftArrow));
  EXPECT_FALSE(input.Key(KeyCode::LeftArrow));
}

}  // namespace
}  // namespace engine
