/*
 * Checks the engine's clock and its random numbers, both of which keep static state shared by the
 * whole process. The time tests give the engine a fixed frame length, run a few frames and compare
 * steps or clock readings with sums done by hand. Because of the shared state they release their
 * holds, and the random test seeds before it draws.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Counts fixed steps and notes the delta time seen inside one, which must be the fixed 0.02 s
// whatever the frame length or scale.
class StepCounter : public Component {
 public:
  void OnFixedUpdate() override {
    ++steps;
    stepDelta = Time::DeltaTime();
  }
  int steps = 0;
  float stepDelta = 0;
};

struct StepCase {
  float frame;
  float scale;
  int frames;
  int expectedSteps;
  bool held = false;
};

TEST(Time, FixedStepsFollowScaledTimeAndLongFramesAreClamped) {
  const StepCase cases[] = {
      {0.02f, 1.0f, 10, 10},       // one step a frame
      {0.01f, 1.0f, 10, 5},        // every other frame
      {0.02f, 0.5f, 10, 5},        // slow motion halves the steps
      {0.02f, 0.0f, 10, 0},        // frozen
      {1.0f, 1.0f, 2, 34},         // three 1 s hitches make 1 s of game time: 50 steps, 16 before
      {0.02f, 0.5f, 10, 0, true},  // held: nothing runs, whatever the scale
  };
  // The hitch row needs its first frame to run at scale 1 although the frozen row before it left
  // 0, so the scale must be back at 1 once a new engine exists.
  for (const StepCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frame << " s x" << c.scale);
    Engine engine({.fixedFrameTime = c.frame});
    auto* counter = engine.ActiveScene()->CreateGameObject("C")->AddComponent<StepCounter>();
    engine.Frame();  // the first frame only starts the component
    // Steps from the first frame are dropped, but its unspent time still carries over. That is why
    // the hitch row expects 34: two clamped frames alone hold 2/3 s, or 33 steps.
    counter->steps = 0;
    Time::SetTimeScale(c.scale);
    Time::SetHeld(c.held);
    engine.RunFrames(c.frames);
    // Releases the shared hold so that it cannot reach the next row or test.
    Time::SetHeld(false);
    EXPECT_EQ(counter->steps, c.expectedSteps);
    // Without a counted step there may be no recorded delta to compare.
    if (c.expectedSteps > 0) {
      EXPECT_FLOAT_EQ(counter->stepDelta, 0.02f);
    }
  }
}

TEST(Time, ClocksAdvanceByScaleAndRefuseBadValues) {
  Engine engine({.fixedFrameTime = 0.1f});
  engine.Frame();
  Time::SetTimeScale(0.5f);
  engine.Frame();
  EXPECT_EQ(Time::FrameCount(), 2u);
  // One frame at full scale and one at half: 0.1 + 0.05 of game time, against 0.2 of real time.
  EXPECT_NEAR(Time::GameTime(), 0.15, 1e-6);
  EXPECT_NEAR(Time::RealTime(), 0.2, 1e-6);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
  // A refused value returns false and leaves the earlier 0.5 in place. The fixed step stays at
  // 0.02 s, unaffected by the scale.
  EXPECT_FALSE(Time::SetTimeScale(-1.0f));
  EXPECT_FALSE(Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
  EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
}

// A pause holds game time without touching the scale the game's screens own; real time runs on.
TEST(Time, HeldTimeStandsStillAndLetsGoAtTheSameScale) {
  Engine engine({.fixedFrameTime = 0.1f});
  engine.Frame();
  Time::SetTimeScale(0.5f);
  Time::SetHeld(true);
  engine.RunFrames(3);
  EXPECT_EQ(Time::DeltaTime(), 0.0f);
  // Game time keeps the 0.1 s of the frame before the hold, while real time counts all four
  // frames.
  EXPECT_NEAR(Time::GameTime(), 0.1, 1e-6);
  EXPECT_NEAR(Time::RealTime(), 0.4, 1e-6);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
  // A dialog opened over the pause keeps the game held when the pause lets go.
  Time::SetHeld(true, Time::Holder::Modal);
  // With no holder named, this releases Pause. Each holder has its own hold, and time runs only
  // when none is left.
  Time::SetHeld(false);
  engine.Frame();
  EXPECT_EQ(Time::DeltaTime(), 0.0f);
  EXPECT_TRUE(Time::HeldBy(Time::Holder::Modal));
  EXPECT_FALSE(Time::HeldBy(Time::Holder::Pause));
  Time::SetHeld(false, Time::Holder::Modal);
  // The delta is worked out per frame, so a release shows up after the next one.
  engine.Frame();
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
  Time::SetHeld(true, Time::Holder::Modal);
  Time::Reset();
  EXPECT_FALSE(Time::Held());
}

TEST(Random, ASeedRepeatsItsSequenceAndRangesKeepTheirEnds) {
  Random::InitState(42);
  std::vector<uint32_t> first;
  for (int i = 0; i < 16; ++i)
    first.push_back(Random::NextUInt());
  Random::InitState(42);
  for (uint32_t expected : first)
    EXPECT_EQ(Random::NextUInt(), expected);
  Random::InitState(43);
  EXPECT_NE(Random::NextUInt(), first[0]);

  // The seed fixes these draws, so the result repeats. With 2000 draws over five values, a missing
  // one would point to a wrong range.
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i)
    seen.insert(Random::Range(-2, 3));
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2})) << "upper bound excluded, every value drawn";
  // An empty or inverted range gives back its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 1), 5);
  EXPECT_EQ(Random::Range(INT32_MIN, INT32_MIN + 1), INT32_MIN);

  for (int i = 0; i < 2000; ++i) {
    // Unlike the integer form, the float form may return its upper bound.
    const float v = Random::Range(1.0f, 2.0f);
    ASSERT_GE(v, 1.0f);
    ASSERT_LE(v, 2.0f);
    const glm::vec3 inside = Random::InsideUnitSphere();
    ASSERT_LE(glm::length(inside), 1.0f + 1e-6f);
    ASSERT_NEAR(glm::length(Random::OnUnitSphere()), 1.0f, 1e-5f);
  }
}

}  // namespace
}  // namespace engine
