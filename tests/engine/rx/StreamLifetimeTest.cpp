/*
 * Runs a table of operator chains through the ways a subscription can stop and checks that the
 * subscriber's handler is freed afterwards. Each pairing of chain and ending gets its own engine,
 * timer and frame systems, subject and owner object. The handler holds the last shared_ptr to a
 * probe, so the probe's weak_ptr expiring proves that nothing in the chain still keeps the
 * handler. Values are sent on chosen frames first, so that the ending meets operators which have
 * already stored state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/rx/Rx.h"

namespace engine::rx {
namespace {

// How a running subscription stops. Every way must let go of the whole chain: its operator
// states own the subscriber's handler, so a loop anywhere among them keeps that handler (and
// everything it captured) alive for good.
enum class Ending {
  SourceDestroyed,  // the subject goes away without completing
  SourceCompleted,
  Disposed,
  OwnerDestroyed,  // the object the subscription was added to
  EngineStopped,   // the engine with its timer queue, then the subject
};

// The switch has no default branch, so a compiler that checks enum switches can point out an
// Ending added without a name. The return after it covers values outside the enumerators.
const char* NameOf(Ending ending) {
  switch (ending) {
    case Ending::SourceDestroyed:
      return "source destroyed";
    case Ending::SourceCompleted:
      return "source completed";
    case Ending::Disposed:
      return "disposed";
    case Ending::OwnerDestroyed:
      return "owner destroyed";
    case Ending::EngineStopped:
      return "engine stopped";
  }
  return "?";
}

const std::vector<Ending> kEveryEnding = {Ending::SourceDestroyed, Ending::SourceCompleted,
                                          Ending::Disposed, Ending::OwnerDestroyed,
                                          Ending::EngineStopped};
// For streams that run on a timer of their own, which the subject's end does not stop.
const std::vector<Ending> kOwnEndings = {Ending::Disposed, Ending::OwnerDestroyed,
                                         Ending::EngineStopped};

struct LifetimeCase {
  const char* name;
  std::function<Observable<int>(Observable<int>)> build;
  // A case that lists no endings runs through kEveryEnding. Chains that keep a timer of their own
  // narrow the list, because losing the subject does not finish them.
  std::vector<Ending> endings = kEveryEnding;
};

Observable<int> AsInt(Observable<uint64_t> ticks) {
  return ticks.Select([](uint64_t v) { return static_cast<int>(v); });
}

// Reduces each batch to its element count, so that Buffer chains fit the Observable<int> result
// that build has to return.
template <typename T>
Observable<int> Sizes(Observable<std::vector<T>> batches) {
  return batches.Select([](const std::vector<T>& batch) { return static_cast<int>(batch.size()); });
}

TEST(StreamLifetime, EveryEndingReleasesTheWholeChain) {
  const LifetimeCase cases[] = {
      {"Where", [](Observable<int> s) { return s.Where([](int v) { return v != 2; }); }},
      {"Select", [](Observable<int> s) { return s.Select([](int v) { return v * 10; }); }},
      {"Take", [](Observable<int> s) { return s.Take(10); }},
      {"Delay", [](Observable<int> s) { return s.Delay(0.1f); }},
      {"DelayFrame", [](Observable<int> s) { return s.DelayFrame(2); }},
      {"Throttle", [](Observable<int> s) { return s.Throttle(0.1f); }},
      {"Buffer closed by a throttle of its own source",
       [](Observable<int> s) { return Sizes(s.Buffer(s.Throttle(0.1f))); }},
      {"Buffer closed by an interval",
       [](Observable<int> s) { return Sizes(s.Buffer(Interval(0.1f))); },
       {Ending::SourceCompleted, Ending::Disposed, Ending::OwnerDestroyed, Ending::EngineStopped}},
      {"Merge", [](Observable<int> s) { return s.Merge(s.Select([](int v) { return -v; })); }},
      {"Merge of operators with state",
       [](Observable<int> s) {
         // Three branches share one source, so one value can reach the handler up to three times,
         // at different moments. The ending has to release every branch, not just the one that
         // delivered last.
         return Merge<int>({s.Take(10), s.Delay(0.1f), s.Throttle(0.05f)});
       }},
      {"Take of a Delay", [](Observable<int> s) { return s.Delay(0.1f).Take(10); }},
      {"DelayFrame of a Throttle",
       [](Observable<int> s) { return s.Throttle(0.1f).DelayFrame(1); }},
      {"Timer", [](Observable<int>) { return AsInt(Timer(0.5f)); }, kOwnEndings},
      {"Interval through Take and Delay",
       [](Observable<int>) { return AsInt(Interval(0.1f)).Take(100).Delay(0.05f); }, kOwnEndings},
  };
  for (const LifetimeCase& c : cases) {
    for (const Ending ending : c.endings) {
      SCOPED_TRACE(std::string(c.name) + ", " + NameOf(ending));
      auto engine = std::make_unique<Engine>(EngineOptions{.fixedFrameTime = 0.02f});
      // Both systems are in place before the first frame, because the chains under test wait on
      // time or on frame counts.
      engine->AddSystem(std::make_unique<TimerSystem>(), TimerSystem::kOrder);
      engine->AddSystem(std::make_unique<FrameSystem>(), FrameSystem::kOrder);
      // Takes an absolute frame number, not a number of frames to add; a target already reached
      // runs nothing.
      const auto runTo = [&](uint64_t last) {
        while (Time::FrameCount() < last)
          engine->Frame();
      };
      auto source = std::make_unique<Subject<int>>();
      GameObject* owner = engine->ActiveScene()->CreateGameObject("Owner");

      int heard = 0;
      auto probe = std::make_shared<int>();
      const std::weak_ptr<int> handler = probe;
      // The handler copies probe, and the reset below then drops the local reference. Without that
      // reset the weak_ptr could not expire, whatever the chain did.
      Subscription sub = c.build(*source).Subscribe([&heard, probe](int) { ++heard; });
      sub.AddTo(*owner);
      probe.reset();
      // The last value leaves deliveries waiting in the queues when the subscription ends.
      for (const uint64_t frame : {1, 2, 12}) {
        runTo(frame);
        source->OnNext(static_cast<int>(frame));
      }
      // A chain that finished by itself would let the final check pass without testing the ending.
      // The limits leave room for this: Take(10) has seen at most three values, and the 0.5 s
      // Timer is not due until about frame 25.
      ASSERT_FALSE(handler.expired()) << "the stream stopped before it was ended";

      switch (ending) {
        case Ending::SourceDestroyed:
          source.reset();
          break;
        case Ending::SourceCompleted:
          source->OnCompleted();
          break;
        case Ending::Disposed:
          sub.Dispose();
          break;
        case Ending::OwnerDestroyed:
          DestroyImmediate(owner);
          break;
        case Ending::EngineStopped:
          // The engine goes first, so the chain has to cope with losing its timer queue and owner
          // while the subject still exists. Neither engine nor owner may be used after this.
          engine.reset();
          source.reset();
          break;
      }
      // Drops the test's own handle, so that it cannot be what keeps the chain alive.
      sub = Subscription();
      const int heardAtEnd = heard;
      // Frame 40 is 28 frames, or 0.56 s, after the last value, which is longer than any single
      // wait in the table.
      if (engine) runTo(40);  // what was still waiting has come due
      EXPECT_TRUE(handler.expired());
      // Only these two endings cut the subscriber off at once. A completed source may still hand
      // over values that were waiting, so its count may grow.
      if (ending == Ending::Disposed || ending == Ending::OwnerDestroyed) {
        EXPECT_EQ(heard, heardAtEnd) << "delivered after the subscription ended";
      }
    }
  }
}

}  // namespace
}  // namespace engine::rx
