/*
 * Checks when subscriptions end, what ends them and which values still arrive. The fixture
 * supplies an engine, an owner object with a component, and a subject; the tests bind
 * subscriptions to these, send values, and compare what was heard with the subject's observer
 * count and the disposed state. The FromEvent tests use two small event classes instead of the
 * subject: one calls a copy of its handlers, the other calls them where they are stored, which
 * makes removal during delivery matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/rx/Rx.h"

namespace engine::rx {
namespace {

// The count lives inside the component, so a handler that increments it touches the component's
// own memory and must not run once the component is destroyed.
class Listener : public Component {
 public:
  int heard = 0;
};

class SubscriptionTest : public ::testing::Test {
 protected:
  SubscriptionTest() {
    engine.AddSystem(std::make_unique<TimerSystem>(), TimerSystem::kOrder);
    engine.AddSystem(std::make_unique<FrameSystem>(), FrameSystem::kOrder);
  }
  // Declared before object and listener because both are made from its scene, and members are
  // initialised in declaration order. The systems are added in the constructor body, after all
  // members exist but before a test runs a frame.
  Engine engine{{.fixedFrameTime = 0.02f}};
  GameObject* object = engine.ActiveScene()->CreateGameObject("Owner");
  Listener* listener = object->AddComponent<Listener>();
  Subject<int> source;
};

TEST_F(SubscriptionTest, AddToEndsWithTheObjectOrTheComponent) {
  // The two flags choose what the subscription is bound to and what gets destroyed; destroyedEnds
  // is whether that destruction should end the subscription.
  struct Case {
    const char* name;
    bool bindToComponent;
    bool destroyComponentOnly;
    bool destroyedEnds;
  };
  const Case cases[] = {
      {"object destroyed", false, false, true},
      {"component destroyed", true, true, true},
      {"object destroyed with its component", true, false, true},
      {"another component destroyed", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* owner = engine.ActiveScene()->CreateGameObject("Bound");
    // Becomes empty when the object is destroyed, whereas the raw owner pointer would dangle after
    // the frame in the cases that destroy the whole object.
    Ref<GameObject> ownerRef(owner);
    auto* part = owner->AddComponent<Listener>();
    int heard = 0;
    Subscription sub = source.Subscribe([&](int) { ++heard; });
    if (c.bindToComponent) {
      sub.AddTo(*part);
    } else {
      sub.AddTo(*owner);
    }
    source.OnNext(1);
    // The two arms have different pointer types; casting one to the shared base Object lets the
    // other convert to it.
    Destroy(c.destroyComponentOnly ? static_cast<Object*>(part) : owner);
    source.OnNext(2);  // destroying waits for the end of the frame
    engine.Frame();
    source.OnNext(3);
    // Values 1 and 2 come before the frame that carries out the destruction, so an ended
    // subscription has heard two. With only the other component destroyed, the object's binding
    // holds and 3 is heard as well.
    EXPECT_EQ(heard, c.destroyedEnds ? 2 : 3);
    EXPECT_EQ(sub.IsDisposed(), c.destroyedEnds);
    // The source outlives this pass of the loop, and the handler refers to this pass's heard, so a
    // subscription that survived must be ended here.
    sub.Dispose();
    DestroyImmediate(ownerRef.Get());  // when this case left it standing
  }
}

TEST_F(SubscriptionTest, PendingDelayedValuesOfAnEndedBindingNeverArrive) {
  // The returned handle is not kept, so the stream lives on through the source and its binding to
  // the listener.
  source.Delay(0.1f).Subscribe([&](int) { ++listener->heard; }).AddTo(*listener);
  source.OnNext(1);
  engine.Frame();
  DestroyImmediate(object);  // the handler would now touch a destroyed component
  // Ten frames make 0.2 s, twice the delay, so the value pending from before the destruction has
  // had time to come due.
  engine.RunFrames(10);
  EXPECT_EQ(source.ObserverCount(), 0u);
}

// One subscription is bound to both the object and its component, the other to the object alone.
// Disposing the first must remove its own bindings without disturbing its neighbour on the same
// object.
TEST_F(SubscriptionTest, DisposingBeforeTheOwnerGoesUnbindsOnlyThatSubscription) {
  Subscription early = source.Subscribe([](int) {});
  Subscription kept = source.Subscribe([](int) {});
  early.AddTo(*object).AddTo(*listener);
  kept.AddTo(*object);
  early.Dispose();
  EXPECT_FALSE(kept.IsDisposed());
  DestroyImmediate(object);
  EXPECT_TRUE(kept.IsDisposed());
  EXPECT_EQ(source.ObserverCount(), 0u);
  // A repeated Dispose, after both former owners are gone, has to be accepted too.
  early.Dispose();
}

TEST_F(SubscriptionTest, TakeAndFirstLeaveTheSourceWhenDone) {
  std::vector<int> got;
  bool ended = false;
  Subscription sub =
      source.Take(2).Subscribe([&](int v) { got.push_back(v); }, [&] { ended = true; });
  // Take ends at the second value, so 3 and 4 are sent to a source that no longer has an observer.
  for (int v = 1; v <= 4; ++v)
    source.OnNext(v);
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
  EXPECT_TRUE(ended);
  EXPECT_TRUE(sub.IsDisposed());
  EXPECT_EQ(source.ObserverCount(), 0u);
}

// The handler sends the next value while it is still handling the current one. First must
// therefore close before it calls the handler; otherwise 1 would send 2, 2 would send 3, and the
// recursion would not stop.
TEST_F(SubscriptionTest, FirstSeesOneValueEvenWhenItsHandlerSendsAnother) {
  std::vector<int> got;
  source.First().Subscribe([&](int v) {
    got.push_back(v);
    source.OnNext(v + 1);
  });
  source.OnNext(1);
  EXPECT_EQ(got, (std::vector<int>{1}));
}

TEST_F(SubscriptionTest, CompletionFlowsThroughOperators) {
  Subject<int> other;
  std::vector<std::string> log;
  // Builds an observer that logs batch sizes and the end. The name is captured by copy because the
  // parameter may be gone by the time the callbacks run, while log outlives the streams' last
  // calls.
  auto record = [&](const std::string& name) {
    return Observer<std::vector<int>>{
        [&log, name](const std::vector<int>& batch) {
          log.push_back(name + " batch " + std::to_string(batch.size()));
        },
        [&log, name] { log.push_back(name + " ended"); }};
  };
  source.Buffer(other).Subscribe(record("buffer"));
  // Select turns a value v into a vector of v elements, so the batch size in the merge's log
  // entries is the value itself: sending 3 logs "merge batch 3".
  source.Merge(other)
      .Select([](int v) { return std::vector<int>(static_cast<size_t>(v)); })
      .Subscribe(record("merge"));
  source.OnNext(2);
  other.OnNext(1);  // closes the buffer
  other.OnNext(3);  // an empty batch
  source.OnNext(1);
  // The buffer still holds the 1 sent just before, which comes out as "buffer batch 1" ahead of
  // "buffer ended". "merge ended" has to wait for the next line.
  source.OnCompleted();  // buffer flushes and ends; merge waits for the other source
  other.OnCompleted();
  // The buffer subscribed to `other` first, so it hears each closing value before the merge.
  EXPECT_EQ(log, (std::vector<std::string>{"merge batch 2", "buffer batch 1", "merge batch 1",
                                           "buffer batch 0", "merge batch 3", "merge batch 1",
                                           "buffer batch 1", "buffer ended", "merge ended"}));
}

TEST_F(SubscriptionTest, AFailingEndHandlerStillEndsTheStreamForEveryone) {
  std::vector<std::string> log;
  Subscription failing = source.Subscribe([&](int v) { log.push_back("a " + std::to_string(v)); },
                                          [] { throw std::runtime_error("bad end"); });
  Subscription other = source.Subscribe([&](int v) { log.push_back("b " + std::to_string(v)); });
  // The exception reaches the caller of OnCompleted, yet by then the subject is marked completed
  // and both observers are released. The later OnNext must therefore reach neither of them, which
  // is why the log stays empty.
  EXPECT_THROW(source.OnCompleted(), std::runtime_error);
  source.OnNext(1);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(source.IsCompleted());
  EXPECT_TRUE(failing.IsDisposed());
  EXPECT_TRUE(other.IsDisposed());
  EXPECT_EQ(source.ObserverCount(), 0u);
}

// No frame runs, so the 1 s throttle cannot elapse and only completion can let a value out. The 2
// has replaced the 1 by then, so just one value is delivered.
TEST_F(SubscriptionTest, ThrottleFlushesItsLastValueWhenTheSourceEnds) {
  std::vector<int> got;
  bool ended = false;
  source.Throttle(1.0f).Subscribe([&](int v) { got.push_back(v); }, [&] { ended = true; });
  source.OnNext(1);
  source.OnNext(2);
  source.OnCompleted();
  EXPECT_EQ(got, (std::vector<int>{2}));
  EXPECT_TRUE(ended);
}

// An Observable may outlive its subject. The running subscription ends with the subject, and one
// made afterwards starts out already disposed.
TEST_F(SubscriptionTest, DestroyingASubjectEndsItsSubscriptions) {
  auto subject = std::make_unique<Subject<int>>();
  Observable<int> stream = subject->AsObservable();
  Subscription sub = stream.Where([](int) { return true; }).Subscribe([](int) {});
  subject.reset();
  EXPECT_TRUE(sub.IsDisposed());
  EXPECT_TRUE(stream.Subscribe([](int) {}).IsDisposed());
}

// A callback-style event, as a kit or engine object might offer one.
class Clicker {
 public:
  // Tokens count up from 0 and are not reused, so an old token cannot remove a handler added
  // later.
  int Add(std::function<void(const int&)> handler) {
    handlers_[next_] = std::move(handler);
    return next_++;
  }
  void Remove(int token) { handlers_.erase(token); }
  void Click(int v) {
    // Iterating over a copy lets a handler remove itself or others during the call. A handler
    // removed meanwhile is still called for this click, since the copy keeps it.
    auto copy = handlers_;
    for (auto& [token, handler] : copy)
      handler(v);
  }
  size_t Count() const { return handlers_.size(); }

 private:
  std::map<int, std::function<void(const int&)>> handlers_;
  int next_ = 0;
};

TEST_F(SubscriptionTest, FromEventAttachesPerSubscriptionAndDetachesOnDispose) {
  Clicker clicker;
  Observable<int> clicks = FromEvent<int>(
      [&](std::function<void(const int&)> handler) { return clicker.Add(std::move(handler)); },
      [&](int token) { clicker.Remove(token); });
  std::vector<int> got;
  clicks.First().Subscribe([&](int v) { got.push_back(v); });  // kept by the event only
  Subscription all = clicks.Subscribe([&](int v) { got.push_back(v * 10); });
  // Each subscription registers its own handler with the event, hence two for one Observable.
  EXPECT_EQ(clicker.Count(), 2u);
  clicker.Click(1);
  EXPECT_EQ(clicker.Count(), 1u);
  clicker.Click(2);
  all.Dispose();
  all.Dispose();
  clicker.Click(3);
  // Click 1 gives 1 and 10, after which First detaches. Click 2 reaches only the second
  // subscription and gives 20, and click 3 finds nobody.
  EXPECT_EQ(got, (std::vector<int>{1, 10, 20}));
  EXPECT_EQ(clicker.Count(), 0u);
}

// An owner that calls each handler where it is stored, stepping past it first so that a
// handler may remove itself: the common way to write an event, and the hard case for a source,
// since removing the handler destroys the function that is running.
class Door {
 public:
  int Add(std::function<void(const int&)> handler) {
    handlers_.emplace(next_, std::move(handler));
    return next_++;
  }
  void Remove(int token) { handlers_.erase(token); }
  void Open(int v) {
    // Erasing from a std::map leaves iterators to other elements valid, so the loop can go on
    // after a handler erases its own entry. The handler reference has no such protection: it dies
    // with the entry.
    for (auto it = handlers_.begin(); it != handlers_.end();) {
      auto& handler = (it++)->second;
      handler(v);
    }
  }
  size_t Count() const { return handlers_.size(); }

 private:
  std::map<int, std::function<void(const int&)>> handlers_;
  int next_ = 0;
};

TEST_F(SubscriptionTest, FromEventSurvivesItsOwnHandlerBeingRemovedByTheValueItDelivers) {
  Door door;
  Observable<int> opened = FromEvent<int>(
      [&](std::function<void(const int&)> handler) { return door.Add(std::move(handler)); },
      [&](int token) { door.Remove(token); });
  std::vector<int> got;
  bool completed = false;
  // Take's last value disposes its source inside the handler, and only the handler holds the
  // operator: it must finish delivering with both freed under it.
  opened.Take(2).Subscribe(
      Observer<int>{[&](int v) { got.push_back(v); }, [&] { completed = true; }});
  opened.First().Subscribe([&](int v) { got.push_back(v * 10); });
  door.Open(1);
  door.Open(2);
  door.Open(3);
  // Opening 1 feeds both subscriptions, giving 1 and then 10, and First leaves. Opening 2 is
  // Take's last value, and opening 3 finds no handler.
  EXPECT_EQ(got, (std::vector<int>{1, 10, 2}));
  EXPECT_TRUE(completed);
  EXPECT_EQ(door.Count(), 0u);
}

}  // namespace
}  // namespace engine::rx
