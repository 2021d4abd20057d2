/*
 * Runs tweens inside a real engine with a fixed frame time and checks what they write, when they
 * end and what their handles report. Most tests start a tween on the fixture's gauge or transform,
 * run a number of simulated seconds and compare the value with one worked out from the ease and
 * the elapsed share. The later tests cover sequences, punches, curved paths and callbacks that
 * throw. A tween moves only while frames run, so nothing changes between two Run calls unless a
 * handle is told to jump or restart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace engine::tween {
namespace {

// A component whose value a tween drives; it records every write.
class Gauge : public Component {
 public:
  // The getter and setter made by Fill capture this gauge, and the gauge is also passed as the
  // tween's target. That link is what lets the system drop the tween when the gauge is destroyed,
  // before the captured pointer is used again.
  float value = 0.0f;
  int writes = 0;
  int* writesOutside = nullptr;  // still readable once the gauge is gone
  Tween Fill(float to, float duration) {
    return To([this] { return value; },
              [this](float v) {
                value = v;
                ++writes;
                if (writesOutside != nullptr) ++*writesOutside;
              },
              to, duration, this);
  }
};

// Members are built in declaration order, so the engine and its active scene exist before the
// object, its transform and its gauge. The constructor body then adds the tween system, before any
// test creates a tween.
class TweenTest : public ::testing::Test {
 protected:
  // TweenSystem::kOrder sets the system's place in the frame; the destruction test below relies on
  // tweens moving before destroyed objects go at the end of the frame.
  TweenTest() { engine.AddSystem(std::make_unique<TweenSystem>(), TweenSystem::kOrder); }
  // Frames of 0.02 s until `seconds` of real time have passed.
  void Run(float seconds) { engine.RunFrames(static_cast<int>(std::lround(seconds / 0.02f))); }

  // Frame time is fixed, so a given number of seconds is the same number of frames on any machine.
  // Run rounds instead of truncating because 0.02f is not exact: 0.5 s has to give 25 frames, not
  // 24.
  Engine engine{{.fixedFrameTime = 0.02f}};
  GameObject* object = engine.ActiveScene()->CreateGameObject("Skater");
  Transform& transform = *object->transform();
  Gauge* gauge = object->AddComponent<Gauge>();
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, hence 7.5 of 10. The end is compared exactly,
// since the last write must be the target itself and not a rounded neighbour.
TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndIsExact) {
  Tween t = gauge->Fill(10.0f, 1.0f);
  Run(0.5f);
  EXPECT_NEAR(gauge->value, 7.5f, 1e-4f);
  Run(0.5f);
  EXPECT_EQ(gauge->value, 10.0f);
  EXPECT_FALSE(t.IsActive());  // killed on completion by default
  const int writes = gauge->writes;
  Run(0.2f);
  EXPECT_EQ(gauge->writes, writes);
}

// Run counts real time. At scale 0.5, half a second of it is 0.25 s of game time, so a linear
// tween to 10 reaches 2.5; at scale 0 only the real-time tween moves.
TEST_F(TweenTest, TimeScaleHoldsGameTimeTweensOnly) {
  const struct {
    float scale;
    bool realTime;
    float expectedAfterHalfSecond;
  } cases[] = {
      {1.0f, false, 5.0f},
      {0.5f, false, 2.5f},
      {0.0f, false, 0.0f},
      {0.0f, true, 5.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + (c.realTime ? " real time" : " game time"));
    gauge->value = 0.0f;
    Time::SetTimeScale(c.scale);
    Tween t = gauge->Fill(10.0f, 1.0f).SetEase(Ease::Linear).SetRealTime(c.realTime);
    Run(0.5f);
    EXPECT_NEAR(gauge->value, c.expectedAfterHalfSecond, 1e-4f);
    // Half of the tween is still to come; left alive, it would go on writing to the gauge during
    // the next case.
    t.Kill();
  }
}

// Each case stops a linear tween half way, at 5. A plain kill leaves that value and skips
// OnComplete, while the two completing ways jump to 10 and call it once.
TEST_F(TweenTest, KillLeavesTheValueAndCompletingJumpsToTheEnd) {
  struct Case {
    const char* name;
    std::function<void(Tween&)> stop;
    float expected;
    int completions;
  };
  const Case cases[] = {
      {"kill", [](Tween& t) { t.Kill(); }, 5.0f, 0},
      {"kill completing", [](Tween& t) { t.Kill(true); }, 10.0f, 1},
      {"complete", [](Tween& t) { t.Complete(); }, 10.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gauge->value = 0.0f;
    int completions = 0;
    Tween t = gauge->Fill(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Run(0.5f);
    c.stop(t);
    // One second is longer than the half second that was left, so a tween that had survived the
    // stop would show up in the value.
    Run(1.0f);
    EXPECT_NEAR(gauge->value, c.expected, 1e-4f);
    EXPECT_EQ(completions, c.completions);
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);  // harmless on a killed tween
    EXPECT_EQ(completions, c.completions);
  }
}

// Three kinds of tie are covered: a component as target, a transform as target, and a link to an
// object that the getter and setter never touch. The write count lives outside the gauge because
// the gauge itself can't be read after it is destroyed.
TEST_F(TweenTest, ADestroyedTargetKillsItsTweensUntouched) {
  int gaugeWrites = 0;
  gauge->writesOutside = &gaugeWrites;
  Tween fill = gauge->Fill(10.0f, 1.0f);
  Tween move = Move(transform, glm::vec3(5.0f), 1.0f);
  GameObject* other = engine.ActiveScene()->CreateGameObject("Other");
  float linkedValue = 0.0f;
  Tween linked = To([&] { return linkedValue; }, [&](float v) { linkedValue = v; }, 1.0f, 1.0f)
                     .SetLink(*other);
  Run(0.2f);
  const int writes = gaugeWrites;
  const float linkedBefore = linkedValue;
  Destroy(object);
  Destroy(other);
  engine.Frame();  // destroyed at the end of this frame, after the tweens moved
  // Destroy only marks the object, so its tweens still move once in this frame; after that the
  // count must stay as it is.
  EXPECT_EQ(gaugeWrites, writes + 1);
  const float linkedAtDestroy = linkedValue;
  EXPECT_GT(linkedAtDestroy, linkedBefore);
  Run(1.0f);
  EXPECT_EQ(gaugeWrites, writes + 1);
  EXPECT_FALSE(fill.IsActive());
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(linked.IsActive());
  EXPECT_EQ(linkedValue, linkedAtDestroy);
  EXPECT_EQ(TweenSystem::Require().ActiveCount(), 0u);
}

// A paused tween writes nothing, so the system has to notice the lost target without moving the
// tween. Play on the dead handle must then do nothing, since the captured gauge is gone.
TEST_F(TweenTest, APausedTweenOfADestroyedTargetIsKilledToo) {
  Tween t = gauge->Fill(1.0f, 1.0f).Pause();
  DestroyImmediate(gauge);
  engine.Frame();
  EXPECT_FALSE(t.IsActive());
  t.Play();
  engine.Frame();
}

TEST_F(TweenTest, LoopsRestartYoyoAndForever) {
  const struct {
    int loops;
    LoopType type;
    float at;  // seconds run
    float expected;
    bool complete;
  } cases[] = {
      {3, LoopType::Restart, 2.5f, 5.0f, false}, {3, LoopType::Restart, 3.0f, 10.0f, true},
      {2, LoopType::Yoyo, 1.5f, 5.0f, false},    {2, LoopType::Yoyo, 2.0f, 0.0f, true},
      {3, LoopType::Yoyo, 3.0f, 10.0f, true},    {-1, LoopType::Restart, 10.5f, 5.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.loops) + " loops to " + std::to_string(c.at));
    gauge->value = 0.0f;
    bool completed = false;
    Tween t =
        gauge->Fill(10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
          completed = true;
        });
    Run(c.at);
    EXPECT_NEAR(gauge->value, c.expected, 1e-3f);
    EXPECT_EQ(completed, c.complete);
    t.Kill();
  }
}

// SetAutoKill(false) keeps the handle usable after completion: the tween stays active but no
// longer plays. Play alone can't start it again; that takes Restart.
TEST_F(TweenTest, KeptTweensReplayAndPausedOnesWait) {
  int completions = 0;
  Tween t = gauge->Fill(10.0f, 0.5f)
                .SetEase(Ease::Linear)
                .SetAutoKill(false)
                .OnComplete([&] { ++completions; })
                .Pause();
  Run(1.0f);
  EXPECT_EQ(gauge->value, 0.0f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  Run(0.5f);
  EXPECT_EQ(gauge->value, 10.0f);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsPlaying());
  t.Play();  // a completed tween does not play on by itself
  Run(0.2f);
  EXPECT_EQ(completions, 1);

  gauge->value = 3.0f;  // the start value was taken once; a replay goes from there again
  // Restart writes the start value at once, before a frame has run. After 0.2 of 0.5 s the replay
  // is at 10 * 0.4 = 4, and finishing it calls OnComplete a second time.
  t.Restart();
  EXPECT_EQ(gauge->value, 0.0f);
  Run(0.2f);
  EXPECT_NEAR(gauge->value, 4.0f, 1e-4f);
  Run(0.3f);
  EXPECT_EQ(completions, 2);
}

// The parent sits at y = 10 so that world and local targets give different results. MoveY works in
// world space and leaves x and z alone, while the later LocalMove to (0, 0, 1) ends at (0, 10, 1)
// in the world.
TEST_F(TweenTest, TransformChannels) {
  GameObject* parent = engine.ActiveScene()->CreateGameObject("Parent");
  parent->transform()->SetPosition({0.0f, 10.0f, 0.0f});
  transform.SetParent(parent->transform());
  transform.SetPosition({1.0f, 2.0f, 3.0f});
  const glm::quat turned = EulerToQuat({0.0f, 90.0f, 0.0f});

  MoveY(transform, 5.0f, 0.5f);
  Scale(transform, 2.0f, 0.5f);
  Rotate(transform, glm::vec3(0.0f, 90.0f, 0.0f), 0.5f);
  Color color{0.0f, 0.0f, 0.0f, 0.0f};
  ToColor([&] { return color; }, [&](const Color& c) { color = c; }, Color{1.0f, 0.5f, 0.0f, 1.0f},
          0.5f);
  Run(0.5f);
  ExpectNear(transform.position(), {1.0f, 5.0f, 3.0f});
  ExpectNear(transform.localScale(), glm::vec3(2.0f));
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::abs(glm::dot(transform.rotation(), turned)), 1.0f, 1e-5f);
  EXPECT_EQ(color, (Color{1.0f, 0.5f, 0.0f, 1.0f}));

  LocalMove(transform, {0.0f, 0.0f, 1.0f}, 0.5f);
  Run(0.5f);
  ExpectNear(transform.position(), {0.0f, 10.0f, 1.0f});
}

TEST_F(TweenTest, ASequenceOfTwoMovesEndsAtTheSecondTarget) {
  std::vector<std::string> events;
  Sequence s = NewSequence();
  s.Append(Move(transform, {10.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear))
      .AppendCallback([&] { events.push_back("halfway " + std::to_string(Time::FrameCount())); })
      .Append(Move(transform, {10.0f, 0.0f, 10.0f}, 1.0f).SetEase(Ease::Linear))
      .Join(gauge->Fill(1.0f, 0.5f).SetEase(Ease::Linear))
      .AppendInterval(0.5f);
  s.OnComplete([&] { events.push_back("done " + std::to_string(Time::FrameCount())); });
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

  Run(1.5f);
  // The second move starts where the first ended, so it is half way from there.
  ExpectNear(transform.position(), {10.0f, 0.0f, 5.0f});
  // The joined fill began at 1 s together with the second move and lasts 0.5 s, so it has just
  // finished.
  EXPECT_NEAR(gauge->value, 1.0f, 1e-4f);
  Run(1.0f);
  ExpectNear(transform.position(), {10.0f, 0.0f, 10.0f});
  EXPECT_EQ(events, (std::vector<std::string>{"halfway 50", "done 125"}));
  EXPECT_FALSE(s.IsActive());
}

// The fill starts at 0.5 s and lasts 1 s, so at 1 s it is half way to 4. Killing with completion
// then takes it to 4 and runs OnComplete, but must not run the inserted callback again.
TEST_F(TweenTest, SequenceInsertsAndCompletingSkipsItsCallbacks) {
  std::vector<std::string> events;
  Sequence s = NewSequence();
  s.Insert(0.5f, gauge->Fill(4.0f, 1.0f).SetEase(Ease::Linear))
      .InsertCallback(1.0f, [&] { events.push_back("inside"); })
      .OnComplete([&] { events.push_back("complete"); });
  Run(1.0f);
  EXPECT_NEAR(gauge->value, 2.0f, 1e-4f);
  EXPECT_EQ(events, (std::vector<std::string>{"inside"}));
  s.Kill(true);
  EXPECT_EQ(gauge->value, 4.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"inside", "complete"}));
}

// One loop lasts 2 s, so 2.5 s is half a second into the second one. The first move has to start
// from the origin again to give x = 2 and y = 0; starting from (4, 4, 0), where the first loop
// ended, would give neither.
TEST_F(TweenTest, RestartingSequencesRewindTheirTweens) {
  Sequence s = NewSequence();
  int calls = 0;
  s.AppendCallback([&] { ++calls; })
      .Append(Move(transform, {4.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear))
      .Append(Move(transform, {4.0f, 4.0f, 0.0f}, 1.0f).SetEase(Ease::Linear));
  s.SetLoops(2);
  Run(2.5f);
  ExpectNear(transform.position(), {2.0f, 0.0f, 0.0f});
  // A callback at the very start of a sequence runs once per loop, the first included.
  EXPECT_EQ(calls, 2);
  Run(1.5f);
  ExpectNear(transform.position(), {4.0f, 4.0f, 0.0f});
}

// A tween that has run a frame on its own is refused with one logged error. The sequence stays
// empty, and the tween goes on playing by itself.
TEST_F(TweenTest, TweensAlreadyRunningStayOutOfSequences) {
  LogCapture log;
  Tween running = gauge->Fill(1.0f, 1.0f);
  engine.Frame();
  Sequence s = NewSequence();
  s.Append(running);
  EXPECT_EQ(s.Duration(), 0.0f);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(running.IsPlaying());
}

// A punch swings out by the given vector and settles where it began. Elasticity sets how far it
// swings to the other side: at 0 it never passes the start, at 1 it goes back by more than half
// the punch.
TEST_F(TweenTest, PunchSpringsBackToExactlyTheStart) {
  const struct {
    int vibrato;
    float elasticity;
  } cases[] = {{10, 1.0f}, {1, 0.0f}, {4, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vibrato);
    transform.SetLocalPosition({1.0f, 2.0f, 3.0f});
    transform.SetLocalScale(glm::vec3(1.0f));
    float furthest = 0.0f;
    float behind = 0.0f;  // furthest the other way
    Tween t = PunchPosition(transform, {0.0f, 1.0f, 0.0f}, 1.0f, c.vibrato, c.elasticity)
                  .SetEase(Ease::Linear)
                  .OnUpdate([&] {
                    furthest = std::max(furthest, transform.localPosition().y - 2.0f);
                    behind = std::min(behind, transform.localPosition().y - 2.0f);
                  });
    // Position and scale punches run together on one transform, and this one ends earlier, at 0.7
    // s. Running 1 s finishes both, so both must be back exactly.
    PunchScale(transform, glm::vec3(0.5f), 0.7f, c.vibrato, c.elasticity);
    Run(1.0f);
    EXPECT_EQ(transform.localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(transform.localScale(), glm::vec3(1.0f));
    EXPECT_NEAR(furthest, 1.0f, 0.05f);
    if (c.elasticity == 0.0f) {
      EXPECT_GE(behind, 0.0f);
    }
    if (c.elasticity == 1.0f) {
      EXPECT_LT(behind, -0.5f);
    }
  }
}

// The path starts at the object's own position and closes back to it, so the lap has five knots
// although only four points are passed. The duration counts the points given: 5 s * 4 = 20 s.
TEST_F(TweenTest, APathLapOfFourPointsTakesTwentySecondsThroughEveryPoint) {
  const std::vector<glm::vec3> points = {
      {10.0f, 0.0f, 0.0f}, {10.0f, 2.0f, 10.0f}, {0.0f, 0.0f, 14.0f}, {-6.0f, 1.0f, 5.0f}};
  transform.SetPosition({0.0f, 0.0f, 0.0f});
  std::vector<glm::vec3> knots = {glm::vec3(0.0f)};
  knots.insert(knots.end(), points.begin(), points.end());
  std::vector<float> closest(knots.size(), 1e9f);
  float worstHeading = 1.0f;
  glm::vec3 last = transform.position();
  Tween lap = Path(transform, points, 5.0f * static_cast<float>(points.size()),
                   {.resolution = 20, .lookAhead = 0.01f})
                  .SetEase(Ease::Linear)
                  .SetLoops(-1)
                  .SetAutoKill(false)
                  .Pause()
                  .OnUpdate([&] {
                    const glm::vec3 now = transform.position();
                    for (size_t i = 0; i < knots.size(); ++i)
                      closest[i] = std::min(closest[i], glm::length(now - knots[i]));
                    // The object faces the way it is going.
                    if (glm::length(now - last) > 1e-4f) {
                      // The dot product of two unit vectors is the cosine of the angle between
                      // them, so the smallest one seen is the worst heading; the final limit of
                      // 0.95 is about 18 degrees. Tiny steps are left out because normalizing a
                      // zero vector gives no direction.
                      worstHeading = std::min(
                          worstHeading, glm::dot(transform.Forward(), glm::normalize(now - last)));
                    }
                    last = now;
                  });
  Run(1.0f);
  EXPECT_EQ(transform.position(), glm::vec3(0.0f));  // created paused
  lap.Play();
  Run(10.0f);
  EXPECT_GT(glm::length(transform.position()), 1.0f);
  Run(10.0f);
  // One lap in 20 s: back at the start, still running for the next lap.
  ExpectNear(transform.position(), glm::vec3(0.0f), 1e-3f);
  EXPECT_TRUE(lap.IsPlaying());
  for (size_t i = 0; i < knots.size(); ++i) {
    SCOPED_TRACE(i);
    // One frame covers about 2.5 * 0.02 = 0.05 units, so some frame falls well within 0.25 of each
    // knot if the path really passes through it.
    EXPECT_LT(closest[i], 0.25f);  // frames 0.02 s apart at about 2.5 units a second
  }
  EXPECT_GT(worstHeading, 0.95f);
}

// Distance 0 is the first point, and the full length leads back to it, since the path is closed.
// Looking up a point's distance and then the position at that distance must give the same place as
// evaluating the spline at the start of that segment.
TEST(CatmullRomPathTest, PassesThroughEachPointAtItsDistance) {
  const CatmullRomPath path({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 3, 10}}, 20);
  for (size_t i = 0; i < path.PointCount(); ++i) {
    const glm::vec3 at = path.PointAtDistance(path.DistanceAtPoint(i));
    ExpectNear(at, path.Evaluate(i, 0.0f), 1e-4f);
  }
  ExpectNear(path.PointAtDistance(path.Length()), {0, 0, 0}, 1e-4f);
  // Constant speed: equal steps of distance cover nearly equal chords (within the sampling's
  // error; travelling by spline parameter instead would be off by half on these segments).
  const int steps = 400;
  const float step = path.Length() / steps;
  for (int i = 0; i < steps; ++i) {
    const float chord = glm::length(path.PointAtDistance(step * static_cast<float>(i + 1)) -
                                    path.PointAtDistance(step * static_cast<float>(i)));
    EXPECT_NEAR(chord, step, step * 0.05f) << i;
  }
}

// OnUpdate throws on each update, yet the value still reaches its target. The logged text names
// the object and the component, which come from the target that Fill passes.
TEST_F(TweenTest, FailingCallbacksAreLoggedAndTheTweenGoesOn) {
  LogCapture log;
  Tween t = gauge->Fill(1.0f, 0.1f).OnUpdate([] { throw std::runtime_error("slipped"); });
  Run(0.1f);
  EXPECT_EQ(gauge->value, 1.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Skater (Gauge): tween OnUpdate failed: slipped"));
}

}  // namespace
}  // namespace engine::tween
