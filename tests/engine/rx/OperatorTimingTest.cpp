#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/rx/Rx.h"

namespace engine::rx {
namespace {

// Streams are driven by hand: fixed 0.02 s frames, values pushed between frames (so a value
// "sent in frame F" goes out after frame F has run, at its game time).
class StreamClock {
 public:
  explicit StreamClock(float timeScale) {
    engine.AddSystem(std::make_unique<TimerSystem>(), TimerSystem::kOrder);
    engine.AddSystem(std::make_unique<FrameSystem>(), FrameSystem::kOrder);
    Time::SetTimeScale(timeScale);
  }
  // Runs frames until frame `last` has run.
  void RunTo(uint64_t last) {
    while (Time::FrameCount() < last)
      engine.Frame();
  }
  Engine engine{{.fixedFrameTime = 0.02f}};
};

struct Delivery {
  uint64_t frame;
  int value;
  friend bool operator==(const Delivery&, const Delivery&) = default;
};

void PrintTo(const Delivery& d, std::ostream* out) {
  *out << "{frame " << d.frame << ": " << d.value << "}";
}

struct TimingCase {
  const char* name;
  // Builds the stream under test on the pushed source.
  std::function<Observable<int>(Observable<int>)> build;
  std::vector<uint64_t> sendAfterFrames;  // the value sent is the frame number
  std::vector<Delivery> atScale1;
  std::vector<Delivery> atScaleHalf;
  std::vector<Delivery> atScale0;
};

Observable<int> AsInt(Observable<uint64_t> ticks) {
  return ticks.Select([](uint64_t v) { return static_cast<int>(v); });
}

TEST(OperatorTiming, EachOperatorUnderTimeScales) {
  const TimingCase cases[] = {
      {"Where/Select/Take are synchronous",
       [](Observable<int> s) {
         return s.Where([](int v) { return v != 2; }).Select([](int v) { return v * 10; }).Take(2);
       },
       {1, 2, 3, 4},
       {{1, 10}, {3, 30}},
       {{1, 10}, {3, 30}},
       {{1, 10}, {3, 30}}},
      {"First", [](Observable<int> s) { return s.First(); }, {2, 3}, {{2, 2}}, {{2, 2}}, {{2, 2}}},
      // Sent at game time 0.02 (0.01 at half speed): due at 0.12 (0.11).
      {"Delay 0.1 s",
       [](Observable<int> s) { return s.Delay(0.1f); },
       {1, 2},
       {{6, 1}, {7, 2}},
       {{11, 1}, {12, 2}},
       {}},
      {"Delay 0.1 s of real time",
       [](Observable<int> s) { return s.Delay(0.1f, TimeBase::Real); },
       {1},
       {{6, 1}},
       {{6, 1}},
       {{6, 1}}},
      {"DelayFrame counts frames, not time",
       [](Observable<int> s) { return s.DelayFrame(2); },
       {1, 4},
       {{3, 1}, {6, 4}},
       {{3, 1}, {6, 4}},
       {{3, 1}, {6, 4}}},
      {"DelayFrame 0 waits for the next frame-delay phase",
       [](Observable<int> s) { return s.DelayFrame(0); },
       {1},
       {{2, 1}},
       {{2, 1}},
       {{2, 1}}},
      // Each value restarts the quiet period: at full speed 3 goes out at 0.06 + 0.1, before 12
      // is sent; at half speed 12 comes before the period ends and replaces it.
      {"Throttle 0.1 s",
       [](Observable<int> s) { return s.Throttle(0.1f); },
       {1, 3, 12},
       {{8, 3}, {17, 12}},
       {{22, 12}},
       {}},
      // Timers start when subscribed, before frame 1 here.
      {"Timer 0.1 s",
       [](Observable<int>) { return AsInt(Timer(0.1f)); },
       {},
       {{5, 0}},
       {{10, 0}},
       {}},
      {"Interval 0.1 s",
       [](Observable<int>) { return AsInt(Interval(0.1f)); },
       {},
       {{5, 0}, {10, 1}, {15, 2}, {20, 3}},
       {{10, 0}, {20, 1}},
       {}},
      {"EveryUpdate runs whatever the scale",
       [](Observable<int>) { return AsInt(EveryUpdate()).Take(3); },
       {},
       {{1, 1}, {2, 2}, {3, 3}},
       {{1, 1}, {2, 2}, {3, 3}},
       {{1, 1}, {2, 2}, {3, 3}}},
  };
  const float scales[] = {1.0f, 0.5f, 0.0f};
  for (const TimingCase& c : cases) {
    for (const float scale : scales) {
      SCOPED_TRACE(std::string(c.name) + " at time scale " + std::to_string(scale));
      StreamClock clock(scale);
      Subject<int> source;
      std::vector<Delivery> got;
      c.build(source).Subscribe([&](const int& v) { got.push_back({Time::FrameCount(), v}); });
      for (const uint64_t frame : c.sendAfterFrames) {
        clock.RunTo(frame);
        source.OnNext(static_cast<int>(frame));
      }
      clock.RunTo(22);
      const auto& expected = scale == 1.0f   ? c.atScale1
                             : scale == 0.5f ? c.atScaleHalf
                                             : c.atScale0;
      EXPECT_EQ(got, expected);
    }
  }
}

TEST(OperatorTiming, WhereDecidesWhenTheValueArrives) {
  StreamClock clock(1.0f);
  Subject<int> source;
  bool open = false;
  std::vector<int> got;
  source.Delay(0.1f).Where([&](int) { return open; }).Subscribe([&](int v) { got.push_back(v); });
  source.OnNext(1);
  open = true;  // changes after the value was sent, before it arrives
  clock.RunTo(10);
  EXPECT_EQ(got, (std::vector<int>{1}));
}

TEST(OperatorTiming, DoubleTapIsTwoPressesInOneBatch) {
  StreamClock clock(1.0f);
  Subject<Unit> clicks;
  std::vector<std::pair<uint64_t, size_t>> batches;  // frame, presses
  clicks.Buffer(clicks.Throttle(0.3f)).Subscribe([&](const std::vector<Unit>& batch) {
    batches.emplace_back(Time::FrameCount(), batch.size());
  });
  clock.RunTo(1);
  clicks.OnNext({});
  clock.RunTo(6);  // 0.1 s later
  clicks.OnNext({});
  clock.RunTo(40);
  clicks.OnNext({});  // a lone press
  clock.RunTo(80);
  // 0.3 s (15 frames) after the second press; then the single press on its own.
  EXPECT_EQ(batches, (std::vector<std::pair<uint64_t, size_t>>{{21, 2}, {55, 1}}));
}

TEST(OperatorTiming, DisposingCancelsPendingDeliveries) {
  const std::function<Observable<int>(Observable<int>)> builds[] = {
      [](Observable<int> s) { return s.Delay(0.1f); },
      [](Observable<int> s) { return s.DelayFrame(2); },
      [](Observable<int> s) { return s.Throttle(0.1f); },
      [](Observable<int>) { return AsInt(Timer(0.1f)); },
      [](Observable<int>) { return AsInt(Interval(0.02f)); },
      [](Observable<int>) { return AsInt(EveryUpdate()); },
  };
  for (size_t i = 0; i < std::size(builds); ++i) {
    SCOPED_TRACE(i);
    StreamClock clock(1.0f);
    Subject<int> source;
    int got = 0;
    Subscription sub = builds[i](source).Subscribe([&](int) { ++got; });
    source.OnNext(1);
    sub.Dispose();
    clock.RunTo(20);
    EXPECT_EQ(got, 0);
    sub.Dispose();
  }
}

TEST(OperatorTiming, TimedOperatorsWithoutTheirSystemFailClearly) {
  Engine bare({.fixedFrameTime = 0.02f});
  Subject<int> source;
  try {
    source.Delay(1.0f).Subscribe([](int) {});
    FAIL() << "subscribed without a timer system";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("Delay needs the stream TimerSystem"),
              std::string::npos)
        << error.what();
  }
  EXPECT_THROW(EveryUpdate().Subscribe([](uint64_t) {}), std::logic_error);
}

}  // namespace
}  // namespace engine::rx
