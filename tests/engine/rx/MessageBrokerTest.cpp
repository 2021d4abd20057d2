/*
 * Checks a broker that hands each published record, synchronously, to the receivers subscribed for
 * its type. Most tests let receivers write to a list of calls and compare its exact order, above
 * all when a receiver publishes, subscribes, disposes or throws in the middle of a delivery. The
 * later tests read the trace lines written by the engine and check the record names and fields in
 * them.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/rx/MessageBroker.h"

namespace broker_test {
struct Scored {
  int points = 0;
};
struct Echo {
  int depth = 0;
};
struct Renamed {};
}  // namespace broker_test

// Replaces the name under which Renamed is traced. The specialization must be declared before
// anything uses the name of this record, or the program would be ill-formed.
template <>
struct engine::rx::RecordName<broker_test::Renamed> {
  static std::string Get() { return "Custom::Shown"; }
};

namespace engine::rx {
namespace {

using broker_test::Echo;
using broker_test::Renamed;
using broker_test::Scored;

class MessageBrokerTest : public ::testing::Test {
 protected:
  Engine engine{{.fixedFrameTime = 0.02f}};
  MessageBroker broker;
  std::vector<std::string> calls;

  // Dropping the returned Subscription does not end it: several tests ignore it and still expect
  // the calls. The name is captured by value because the receiver outlives this call.
  Subscription Record(const std::string& name) {
    return broker.Receive<Scored>().Subscribe(
        [this, name](const Scored& s) { calls.push_back(name + ":" + std::to_string(s.points)); });
  }
};

TEST_F(MessageBrokerTest, DeliversInSubscriptionOrderToReceiversOfThatTypeOnly) {
  Record("a");
  broker.Receive<Echo>().Subscribe([this](const Echo&) { calls.push_back("echo"); });
  Record("b");
  broker.Publish(Scored{3});
  EXPECT_EQ(calls, (std::vector<std::string>{"a:3", "b:3"}));
}

TEST_F(MessageBrokerTest, NestedPublishCompletesBeforeTheOuterDeliveryGoesOn) {
  broker.Receive<Echo>().Subscribe([this](const Echo& e) {
    calls.push_back("first " + std::to_string(e.depth));
    // Depth 0 publishes 1 and 1 publishes 2, all from inside the first receiver; the second one
    // hears them as the calls unwind, hence 2, 1, 0.
    if (e.depth < 2) broker.Publish(Echo{e.depth + 1});
  });
  broker.Receive<Echo>().Subscribe(
      [this](const Echo& e) { calls.push_back("second " + std::to_string(e.depth)); });
  broker.Publish(Echo{0});
  EXPECT_EQ(calls, (std::vector<std::string>{"first 0", "first 1", "first 2", "second 2",
                                             "second 1", "second 0"}));
}

TEST_F(MessageBrokerTest, ReceiversJoiningDuringADeliveryWaitForTheNextRecord) {
  bool joined = false;
  broker.Receive<Scored>().Subscribe([&](const Scored& s) {
    calls.push_back("a:" + std::to_string(s.points));
    // Without this flag the nested record would add another receiver and publish again, without
    // end.
    if (!joined) {
      joined = true;
      Record("late");
      // A record published after joining reaches the newcomer, even from inside the delivery.
      broker.Publish(Scored{2});
    }
  });
  Record("b");
  broker.Publish(Scored{1});
  broker.Publish(Scored{3});
  // The newcomer hears 2, published after it joined, but not 1, whose delivery was already under
  // way. Receiver b gets 2 before 1 because the nested record is finished first.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "a:2", "b:2", "late:2", "b:1", "a:3", "b:3",
                                             "late:3"}));
}

TEST_F(MessageBrokerTest, DisposingDuringADeliveryNeitherSkipsNorRepeatsTheOthers) {
  // On the first record receivers dispose an earlier one, a later one (which then must not be
  // called) and themselves. The others must still be visited once each, in order.
  std::vector<Subscription> subs(5);
  // Receiver 1 drops 0, which has already heard the record; 2 drops 3 before its turn, so 3 never
  // gets to drop 2; 4 drops itself. That leaves 1 and 2 for the second record.
  const int victims[] = {-1, 0, 3, 2, 4};  // receiver i disposes victims[i]
  for (int i = 0; i < 5; ++i) {
    subs[static_cast<size_t>(i)] = broker.Receive<Scored>().Subscribe([&, i](const Scored& s) {
      calls.push_back(std::to_string(i) + ":" + std::to_string(s.points));
      if (s.points == 1 && victims[i] >= 0) subs[static_cast<size_t>(victims[i])].Dispose();
    });
  }
  broker.Publish(Scored{1});
  broker.Publish(Scored{2});
  EXPECT_EQ(calls, (std::vector<std::string>{"0:1", "1:1", "2:1", "4:1", "1:2", "2:2"}));
  EXPECT_EQ(broker.ReceiverCount<Scored>(), 2u);
}

TEST_F(MessageBrokerTest, DisposingAfterOthersLeftStopsExactlyThatReceiver) {
  // Each leaving receiver shifts the later ones down the list; a disposal must still find its
  // own receiver, whether it comes between records or from inside a delivery.
  const struct {
    std::vector<int> between;  // disposed in this order, outside any delivery
    int during;                // then disposed by receiver 3 as it handles the first record
    std::vector<std::string> heard;
  } cases[] = {
      {{0, 2}, -1, {"1", "3"}}, {{0}, 2, {"1", "2", "3"}}, {{1, 2}, 0, {"0", "3"}},
      {{2, 1, 0}, -1, {"3"}},   {{1}, 3, {"0", "2", "3"}},
  };
  for (const auto& c : cases) {
    MessageBroker local;
    std::vector<Subscription> subs(4);
    std::vector<std::string> heard;
    for (int i = 0; i < 4; ++i) {
      subs[static_cast<size_t>(i)] = local.Receive<Scored>().Subscribe([&, i](const Scored&) {
        heard.push_back(std::to_string(i));
        if (i == 3 && c.during >= 0) subs[static_cast<size_t>(c.during)].Dispose();
      });
    }
    for (const int victim : c.between)
      subs[static_cast<size_t>(victim)].Dispose();
    local.Publish(Scored{1});
    EXPECT_EQ(heard, c.heard) << "first record, case " << &c - cases;
    heard.clear();
    local.Publish(Scored{2});
    // Receiver 3 comes last, so whichever receiver it disposes has already been called, and only
    // the second record misses it. With 0 disposed before and 2 during, the first record reaches
    // 1, 2, 3 and the second 1, 3.
    std::vector<std::string> again = c.heard;
    if (c.during >= 0) std::erase(again, std::to_string(c.during));
    EXPECT_EQ(heard, again) << "second record, case " << &c - cases;
    EXPECT_EQ(local.ReceiverCount<Scored>(), again.size());
  }
}

TEST_F(MessageBrokerTest, DisposeEndsEverySubscriptionAndLeavesTheBrokerUsable) {
  Subscription first = Record("a");
  Subscription second = broker.Receive<Echo>().Subscribe([&](const Echo&) {
    calls.push_back("echo");
    // Also ends the Echo receiver behind this one, which has not yet had the current record.
    broker.Dispose();  // from inside a delivery
  });
  Record("b");
  broker.Receive<Echo>().Subscribe([&](const Echo&) { calls.push_back("never"); });
  broker.Publish(Echo{});
  broker.Publish(Scored{1});
  EXPECT_TRUE(first.IsDisposed());
  EXPECT_TRUE(second.IsDisposed());
  // Disposing a subscription that the broker has already ended must do nothing, however often it
  // is repeated.
  first.Dispose();
  first.Dispose();

  Record("c");
  broker.Publish(Scored{2});
  EXPECT_EQ(calls, (std::vector<std::string>{"echo", "c:2"}));
}

TEST_F(MessageBrokerTest, AFailingReceiverPropagatesAndLeavesTheBrokerConsistent) {
  // Subscribed first, so its exception leaves Publish before the other receiver hears record 1.
  // The broker must then still accept the disposal and deliver record 2.
  Subscription failing = broker.Receive<Scored>().Subscribe(
      [](const Scored&) { throw std::runtime_error("bad record"); });
  Record("after");
  EXPECT_THROW(broker.Publish(Scored{1}), std::runtime_error);
  failing.Dispose();
  broker.Publish(Scored{2});
  EXPECT_EQ(calls, (std::vector<std::string>{"after:2"}));
  EXPECT_EQ(broker.ReceiverCount<Scored>(), 1u);
}

TEST_F(MessageBrokerTest, BrokersAreIndependent) {
  MessageBroker other;
  Record("mine");
  other.Receive<Scored>().Subscribe([&](const Scored&) { calls.push_back("other"); });
  broker.Publish(Scored{1});
  EXPECT_EQ(calls, (std::vector<std::string>{"mine:1"}));
}

TEST_F(MessageBrokerTest, TracesEveryPublishUnderTheRecordsName) {
  std::ostringstream trace;
  // The name style belongs to the broker, so two brokers on one engine can trace the same record
  // differently.
  MessageBroker dotted(&MessageBroker::DottedName);
  broker.Publish(Scored{0});  // not traced: tracing is off
  engine.SetTraceStream(&trace);
  engine.Frame();
  broker.Publish(Scored{1});
  dotted.Publish(Scored{2});
  broker.Publish(Renamed{});
  dotted.Publish(Renamed{});
  // The engine outlives the local stream, so it must let go of it before the test ends.
  engine.SetTraceStream(nullptr);

  std::vector<std::string> lines;
  std::istringstream in(trace.str());
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  // The quotes are part of the pattern, so the whole name must match: broker_test.Scored would not
  // pass as Scored.
  EXPECT_NE(lines[0].find(R"("type":"Scored")"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(R"("frame":1)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(R"("type":"broker_test.Scored")"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(R"("type":"Shown")"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find(R"("type":"Custom.Shown")"), std::string::npos) << lines[3];
}

// A record with fields of each kind; counts how often the trace asks for them.
struct Fielded {
  int amount = 0;
  engine::Ref<engine::GameObject> who;
  // Shared by all instances of the record, so the test sets it back to zero before counting.
  inline static int asked = 0;
  template <typename F>
  void TraceFields(F& fields) const {
    ++asked;
    fields.Add("Amount", amount);
    fields.Add("Who", who);
    fields.Add("Ratio", 0.5f);
    fields.Add("Name", "x");
  }
};

TEST_F(MessageBrokerTest, TracedRecordsCarryTheirFieldsAndUntracedOnesPayNothing) {
  Fielded::asked = 0;
  broker.Publish(Fielded{1, {}});
  engine.SetPublishListener([](std::string_view) {});
  broker.Publish(Fielded{2, {}});
  engine.SetPublishListener({});
  EXPECT_EQ(Fielded::asked, 0) << "fields are made for a written trace only";

  Scene& scene = engine.SetActiveScene(std::make_unique<Scene>("Trace"));
  GameObject* parent = scene.CreateGameObject("Stage");
  GameObject* child = scene.CreateGameObject("Obstacle 01");
  child->transform()->SetParent(parent->transform());
  std::ostringstream trace;
  engine.SetTraceStream(&trace);
  broker.Publish(Fielded{3, child});
  broker.Publish(Fielded{4, {}});
  broker.Publish(Scored{5});
  engine.SetTraceStream(nullptr);
  EXPECT_EQ(Fielded::asked, 2);
  std::istringstream in(trace.str());
  std::vector<std::string> lines;
  // Keeps each line from "fields" onwards, so the comparisons below can be exact without naming
  // what stands before it.
  for (std::string line; std::getline(in, line);)
    lines.push_back(line.substr(line.find(R"("fields")")));
  ASSERT_EQ(lines.size(), 3u);
  // Who is written as the object's path, parent first; the last brace closes the object around the
  // fields.
  EXPECT_EQ(lines[0], R"("fields":{"Amount":3,"Who":"Stage/Obstacle 01","Ratio":0.5,"Name":"x"}})");
  EXPECT_EQ(lines[1], R"("fields":{"Amount":4,"Who":null,"Ratio":0.5,"Name":"x"}})");
  EXPECT_EQ(lines[2], R"("fields":{}})") << "a record without fields has an empty set";
}

TEST(MessageBrokerNames, StylesKeepTemplateArgumentsWhole) {
  // Only the part outside the angle brackets changes: in a::Box<b::Item> the a:: is cut off or
  // dotted, while b::Item stays as it is.
  const struct {
    const char* cxx;
    const char* bare;
    const char* dotted;
  } cases[] = {
      {"GameEvents::AddToWallet", "AddToWallet", "GameEvents.AddToWallet"},
      {"Plain", "Plain", "Plain"},
      {"a::Box<b::Item>", "Box<b::Item>", "a.Box<b::Item>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageBroker::BareName(c.cxx), c.bare);
    EXPECT_EQ(MessageBroker::DottedName(c.cxx), c.dotted);
  }
}

}  // namespace
}  // namespace engine::rx
