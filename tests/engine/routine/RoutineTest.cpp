/*
 * Checks how coroutines started on a component wait, nest, stop and fail as the engine runs
 * frames. The routines of the test component append to a shared list of events, and the tests
 * compare that list after a known number of frames. Frames have a fixed length of 0.1 s, so each
 * wait ends in a frame that can be worked out beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {
namespace {

class Host : public Component {
 public:
  std::vector<std::string> events;

  Routine Wait(float seconds) {
    events.push_back("start");
    co_await WaitSeconds(seconds);
    events.push_back("after " + std::to_string(Time::FrameCount()));
  }
  Routine Inner() {
    events.push_back("inner begins");
    co_await NextFrame();
    events.push_back("inner ends");
  }
  Routine Outer() {
    co_await Inner();
    events.push_back("outer goes on");
  }
  Routine Fails() {
    co_await NextFrame();
    throw std::runtime_error("slipped");
  }
  Routine Ticks() {
    for (;;) {
      events.push_back("tick");
      co_await NextFrame();
    }
  }
  // Takes a pointer because the handle exists only once StartRoutine has returned; the first wait
  // gives the caller time to store it. The stop takes hold at the next wait, so the line after it
  // still runs.
  Routine StopsItself(RoutineHandle* self) {
    co_await NextFrame();
    StopRoutine(*self);
    events.push_back("still runs to its next wait");
    co_await NextFrame();
    events.push_back("never");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  Engine engine{{.fixedFrameTime = 0.1f}};
  GameObject* object = engine.ActiveScene()->CreateGameObject("Host");
  Host* host = object->AddComponent<Host>();
};

struct WaitCase {
  float scale;
  float seconds;
  std::vector<std::string> expected;
};

TEST_F(RoutineTest, WaitSecondsCountsScaledGameTime) {
  // At full scale 0.3 s is over in frame 3; at half scale each frame counts 0.05 s, so it takes 6;
  // at scale 0 no game time passes and the ten frames run out.
  const WaitCase cases[] = {
      {1.0f, 0.3f, {"start", "after 3"}},
      {0.5f, 0.3f, {"start", "after 6"}},
      {0.0f, 0.3f, {"start"}},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.scale);
    // A new engine for each case starts the frame count at zero again, which "after 3" and "after
    // 6" rely on.
    Engine fresh({.fixedFrameTime = 0.1f});
    Host* h = fresh.ActiveScene()->CreateGameObject("Host")->AddComponent<Host>();
    Time::SetTimeScale(c.scale);
    h->StartRoutine(h->Wait(c.seconds));
    fresh.RunFrames(10);
    EXPECT_EQ(h->events, c.expected);
  }
}

TEST_F(RoutineTest, RealSecondsIgnoreTheTimeScale) {
  Time::SetTimeScale(0.0f);
  bool done = false;
  // The coroutine reads its captures through this closure, so the closure must live as long as the
  // routine does.
  auto routine = [&]() -> Routine {
    // Two frames make 0.2 s, short of 0.25; the third brings 0.3 and ends the wait.
    co_await WaitRealSeconds(0.25f);
    done = true;
  };
  host->StartRoutine(routine());
  engine.RunFrames(2);
  EXPECT_FALSE(done);
  engine.Frame();
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, NestedRoutineRunsInsideAndOuterGoesOnTheSameFrame) {
  host->StartRoutine(host->Outer());
  EXPECT_EQ(host->events, std::vector<std::string>{"inner begins"}) << "runs at once to its wait";
  engine.Frame();
  EXPECT_EQ(host->events,
            (std::vector<std::string>{"inner begins", "inner ends", "outer goes on"}));
}

TEST_F(RoutineTest, WaitUntilAndWhileCheckEachFrame) {
  int frames = 0;
  bool open = false;
  std::vector<std::string>& events = host->events;
  auto routine = [&]() -> Routine {
    co_await WaitUntil([&] { return open; });
    events.push_back("opened");
    // Reached in the frame that opened the gate, with the condition still true, so "closed" has to
    // wait for a later frame.
    co_await WaitWhile([&] { return open; });
    events.push_back("closed");
  };
  host->StartRoutine(routine());
  for (; frames < 3; ++frames)
    engine.Frame();
  EXPECT_TRUE(events.empty());
  open = true;
  engine.Frame();
  EXPECT_EQ(events, std::vector<std::string>{"opened"});
  open = false;
  engine.Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));
}

TEST_F(RoutineTest, StopByHandleAndFromInside) {
  RoutineHandle ticking = host->StartRoutine(host->Ticks());
  engine.RunFrames(2);
  EXPECT_TRUE(ticking.IsRunning());
  host->StopRoutine(ticking);
  EXPECT_FALSE(ticking.IsRunning());
  host->StopRoutine(ticking);  // harmless twice
  const size_t ticks = host->events.size();
  engine.RunFrames(3);
  EXPECT_EQ(host->events.size(), ticks);
  // One tick on starting, before any frame, and one for each of the two frames.
  EXPECT_EQ(ticks, 3u);

  host->events.clear();
  RoutineHandle self;
  self = host->StartRoutine(host->StopsItself(&self));
  engine.RunFrames(3);
  EXPECT_EQ(host->events, std::vector<std::string>{"still runs to its next wait"});
  EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutinesEndWithTheirObjectButNotWithTheComponentSwitch) {
  RoutineHandle ticking = host->StartRoutine(host->Ticks());
  host->SetEnabled(false);
  engine.Frame();
  EXPECT_TRUE(ticking.IsRunning()) << "switching the component off keeps its routines";
  object->SetActive(false);
  EXPECT_FALSE(ticking.IsRunning());
  object->SetActive(true);
  engine.RunFrames(2);
  EXPECT_FALSE(ticking.IsRunning()) << "a stopped routine does not come back";

  LogCapture log;
  object->SetActive(false);
  // Starting on an inactive object does not throw: it logs an error and hands back a handle that
  // is not running.
  EXPECT_FALSE(host->StartRoutine(host->Ticks()).IsRunning());
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Host (Host): cannot start a routine: the object is not active"));
  object->SetActive(true);

  RoutineHandle again = host->StartRoutine(host->Ticks());
  Destroy(object);
  engine.Frame();
  EXPECT_FALSE(again.IsRunning());
  EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, AFailureIsLoggedAndEndsThatRoutineOnly) {
  RoutineHandle ticking = host->StartRoutine(host->Ticks());
  RoutineHandle failing = host->StartRoutine(host->Fails());
  LogCapture log;
  // The throw comes in the first frame; it ends up in the log instead of leaving RunFrames, and
  // the second frame must not log it again.
  engine.RunFrames(2);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"Host (Host): routine failed: slipped"});
  EXPECT_FALSE(failing.IsRunning());
  EXPECT_TRUE(ticking.IsRunning());
}

}  // namespace
}  // namespace engine
