/*
 * Checks the static event bus from before it exists until after it is disposed: what publishing
 * and receiving do without a bus, in which order nested, filtered, delayed and owner-bound
 * subscriptions deliver, and what type listeners and the trace see. Each test gets a new GameWorld
 * from the fixture, then creates the bus with Init or by entering a scene, because Receive throws
 * until there is one. Handlers append to local vectors or counters, so a check can compare a whole
 * sequence of deliveries. Time moves only through the frames a test runs itself, at 60 frames to a
 * second of game time.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/Core.h"
#include "game/core/GameEvents.h"
#include "game/core/Wallet.h"
#include "game/skaters/GameplayConfig.h"
#include "game/testkit/GameTestKit.h"

namespace {

using gametest::GameWorld;

class GameEventsTest : public ::testing::Test {
 protected:
  GameWorld world;
};

TEST_F(GameEventsTest, WithoutABusPublishDropsAndReceiveFailsNamingTheRecord) {
  // The bus is static state shared by all tests of a process, so this also requires that no bus of
  // an earlier test outlives that test's world.
  ASSERT_FALSE(GameEvents::IsInitialized());
  EXPECT_EQ(GameEvents::Broker(), nullptr);
  EXPECT_NO_THROW(GameEvents::Publish(GameEvents::AddToWallet{5}));
  try {
    GameEvents::Receive<GameEvents::ShowHome>();
    // Reached only if Receive returns. An exception of another type would get past the catch
    // below, and gtest would report it as a failure too.
    FAIL() << "Receive without a bus must fail";
  } catch (const std::logic_error& failure) {
    EXPECT_STREQ(failure.what(),
                 "GameEvents.Receive<GameEvents::ShowHome>: the event bus is not initialised");
  }
}

TEST_F(GameEventsTest, NotifiersKeepFirstAskedOrderOnceAndEmptyOnInit) {
  GameEvents::Init();
  // Receive alone registers the notifier of a type; nothing is subscribed or published here. The
  // second request for ShowReaction finds the notifier already there, so the list stays at two
  // entries.
  GameEvents::Receive<GameEvents::ShowReaction>();
  GameEvents::Receive<GameEvents::AddToWallet>();
  GameEvents::Receive<GameEvents::ShowReaction>();
  const std::vector<std::type_index> expected = {typeid(GameEvents::ShowReaction),
                                                 typeid(GameEvents::AddToWallet)};
  EXPECT_EQ(GameEvents::Notifiers(), expected);
  // A second Init starts over: the bus is still initialised, but its list of requested types is
  // empty again.
  GameEvents::Init();
  EXPECT_TRUE(GameEvents::Notifiers().empty());
  EXPECT_TRUE(GameEvents::IsInitialized());
}

// The wallet pays a reaction by publishing from inside the reaction's delivery; that nested
// delivery, and the balance announcement inside it, finish before the next reaction receiver.
TEST_F(GameEventsTest, NestedDeliveriesFinishBeforeTheOuterOneGoesOn) {
  GameEvents::Init();
  auto config = std::make_unique<GameplayConfig>();
  engine::Scene* scene = engine::Engine::Current()->ActiveScene();
  engine::GameObject* root = scene->CreateGameObject("Services");
  auto* library = root->AddComponent<ConfigLibrary>();
  // The unique_ptr keeps ownership of the config, so it has to stay alive until the deliveries
  // below are done.
  library->mainConfigs.emplace_back(config.get());
  auto* wallet = root->AddComponent<Wallet>();

  std::vector<std::string> order;
  GameEvents::Receive<GameEvents::ShowReaction>().Subscribe(
      [&](const GameEvents::ShowReaction&) { order.push_back("ShowReaction first"); });
  // Subscribed before the wallet's Init, so this entry is logged before the wallet handles the
  // same record and announces the new balance.
  GameEvents::Receive<GameEvents::AddToWallet>().Subscribe([&](const GameEvents::AddToWallet& r) {
    order.push_back("AddToWallet " + std::to_string(r.Amount));
  });
  GameEvents::Receive<GameEvents::UpdatedWallet>().Subscribe(
      [&](const GameEvents::UpdatedWallet& r) {
        order.push_back("UpdatedWallet " + std::to_string(r.Balance));
      });
  library->Init();
  wallet->Init();
  // Subscribed after the wallet, which puts the wallet's payment between the two ShowReaction
  // handlers. If nested records were queued instead of delivered at once, this entry would come
  // before "AddToWallet 10".
  GameEvents::Receive<GameEvents::ShowReaction>().Subscribe(
      [&](const GameEvents::ShowReaction&) { order.push_back("ShowReaction last"); });

  GameEvents::Publish(GameEvents::ShowReaction{0});
  // Comes last only because Publish delivers everything, nested records included, before it
  // returns.
  order.push_back("returned");
  const std::vector<std::string> expected = {"ShowReaction first", "AddToWallet 10",
                                             "UpdatedWallet 10", "ShowReaction last", "returned"};
  EXPECT_EQ(order, expected);
}

TEST_F(GameEventsTest, SceneReloadEndsEverySubscriptionOfTheSceneBefore) {
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  ASSERT_NE(world.Enter("Game"), nullptr);
  int oldHandler = 0;
  int updates = 0;
  // No Init is needed here: entering the scene has brought up the bus, otherwise Receive would
  // throw.
  GameEvents::Receive<GameEvents::AddToWallet>().Subscribe(
      [&](const GameEvents::AddToWallet&) { ++oldHandler; });
  // An object kept across loads, whose subscription is bound to it, still loses it.
  engine::GameObject* keeper = world.engine.ActiveScene()->CreateGameObject("Keeper");
  world.engine.DontDestroyOnLoad(*keeper);
  GameEvents::Receive<GameEvents::AddToWallet>()
      .Subscribe([&](const GameEvents::AddToWallet&) { ++oldHandler; })
      .AddTo(*keeper);
  GameEvents::Publish(GameEvents::AddToWallet{1});
  // One record, two handlers: the plain one and the one bound to the keeper.
  ASSERT_EQ(oldHandler, 2);

  ASSERT_NE(world.Enter("Game"), nullptr);
  // Subscribed after the reload, so it counts the second payment only. A wallet of the first scene
  // that still listened would announce a balance as well and make the count 2.
  GameEvents::Receive<GameEvents::UpdatedWallet>().Subscribe(
      [&](const GameEvents::UpdatedWallet&) { ++updates; });
  GameEvents::Publish(GameEvents::AddToWallet{1});
  EXPECT_EQ(oldHandler, 2);
  EXPECT_EQ(updates, 1) << "only the new scene's wallet answers";
  // The first scene's wallet left 1 in the store and the second scene's wallet added 1, so the
  // balance survives the reload although the subscriptions do not.
  EXPECT_EQ(GameSystem::PrefsManager::WalletBalance(), 2);
}

TEST_F(GameEventsTest, EverySubscriptionShapeDeliversWhenItShould) {
  GameEvents::Init();
  engine::GameObject* owner = world.engine.ActiveScene()->CreateGameObject("Owner");
  bool open = false;
  std::vector<std::string> seen;
  GameEvents::Receive<GameEvents::ButtonPressed>().Subscribe(
      [&](const GameEvents::ButtonPressed& r) {
        seen.push_back("plain " + std::to_string(r.index));
      });
  GameEvents::Receive<GameEvents::ButtonPressed>()
      .Where([&](const GameEvents::ButtonPressed&) { return open; })
      .Subscribe([&](const GameEvents::ButtonPressed& r) {
        seen.push_back("filtered " + std::to_string(r.index));
      });
  // Delay counts game time, which the time scale slows down, while DelayFrame counts frames.
  // Logging the frame number makes the difference visible.
  GameEvents::Receive<GameEvents::ButtonPressed>().Delay(1.5f).Subscribe(
      [&](const GameEvents::ButtonPressed& r) {
        seen.push_back("delayed " + std::to_string(r.index) + " in " +
                       std::to_string(engine::Time::FrameCount()));
      });
  GameEvents::Receive<GameEvents::ButtonPressed>().DelayFrame(1).Subscribe(
      [&](const GameEvents::ButtonPressed& r) {
        seen.push_back("next frame " + std::to_string(r.index) + " in " +
                       std::to_string(engine::Time::FrameCount()));
      });
  GameEvents::Receive<GameEvents::ButtonPressed>()
      .Subscribe([&](const GameEvents::ButtonPressed& r) {
        seen.push_back("bound " + std::to_string(r.index));
      })
      .AddTo(*owner);

  world.engine.Frame();  // frame 1
  // Record 0 arrives while open is still false, so "filtered 0" is never logged, although the
  // filter opens right afterwards.
  GameEvents::Publish(GameEvents::ButtonPressed{0});
  open = true;  // the filter looks at each record as it arrives
  // The destruction waits for the end of the next frame, so the bound handler still gets record 1
  // and misses record 2.
  engine::Engine::Current()->Destroy(owner);
  GameEvents::Publish(GameEvents::ButtonPressed{1});
  world.engine.Frame();  // frame 2 ends with the owner's destruction
  GameEvents::Publish(GameEvents::ButtonPressed{2});
  // Half speed from frame 3: the 1.5 s of game time take 178 more frames for the records sent
  // after frame 1, 180 for the one sent after frame 2.
  engine::Time::SetTimeScale(0.5f);
  for (int i = 0; i < 200; ++i)
    world.engine.Frame();

  // Entries of one publish follow the order of subscription. Frame 2 runs at full speed and takes
  // 1/60 s off the delay of records 0 and 1; the remaining 89/60 s at 1/120 s a frame end in frame
  // 180. Record 2 gets slow frames only, so it lands in frame 182.
  const std::vector<std::string> expected = {
      "plain 0",         "bound 0",           "plain 1",           "filtered 1",
      "bound 1",         "next frame 0 in 2", "next frame 1 in 2", "plain 2",
      "filtered 2",      "next frame 2 in 3", "delayed 0 in 180",  "delayed 1 in 180",
      "delayed 2 in 182"};
  EXPECT_EQ(seen, expected);
}

TEST_F(GameEventsTest, TimerEventFiresOnceAfterItsGameTime) {
  GameEvents::Init();
  std::vector<uint64_t> frames;
  GameSystem::Core::TimerEvent(1.1f).Subscribe(
      [&](uint64_t) { frames.push_back(engine::Time::FrameCount()); });
  // Runs far past the expected frame, so a timer that repeated would add a second entry.
  for (int i = 0; i < 200; ++i)
    world.engine.Frame();
  // 1.1 s at 60 frames a second is reached in frame 66.
  EXPECT_EQ(frames, std::vector<uint64_t>{66});
}

TEST_F(GameEventsTest, PublishedEventSeesEveryTypeAndListenersComeAndGoAtomically) {
  std::vector<std::string> seen;
  const uint64_t id = GameEvents::AddPublishedEvent(
      [&](std::type_index type) { seen.push_back(gametest::RecordName(type)); });
  GameEvents::Publish(GameEvents::OBSetup{});  // no bus: still seen
  GameEvents::Init();
  GameEvents::Publish(GameEvents::MoveStarted{});

  // Tools attach from other threads while the game publishes.
  std::vector<std::thread> tools;
  for (int t = 0; t < 4; ++t) {
    // These listeners do nothing, so only the main thread, which does the publishing, appends to
    // seen, and the vector needs no lock.
    tools.emplace_back([] {
      for (int i = 0; i < 300; ++i) {
        const uint64_t mine = GameEvents::AddPublishedEvent([](std::type_index) {});
        EXPECT_TRUE(GameEvents::RemovePublishedEvent(mine));
      }
    });
  }
  for (int i = 0; i < 300; ++i)
    GameEvents::Publish(GameEvents::EndSpinTap{});
  for (std::thread& tool : tools)
    tool.join();

  // The first removal finds the listener and the second has nothing left to remove. The record
  // published after them must not reach seen.
  EXPECT_TRUE(GameEvents::RemovePublishedEvent(id));
  EXPECT_FALSE(GameEvents::RemovePublishedEvent(id));
  GameEvents::Publish(GameEvents::OBSetup{});
  // One OBSetup without a bus, one MoveStarted and 300 EndSpinTap records make 302, which puts the
  // last one at index 301.
  ASSERT_EQ(seen.size(), 302u);
  EXPECT_EQ(seen[0], "OBSetup");
  EXPECT_EQ(seen[1], "MoveStarted");
  EXPECT_EQ(seen[301], "EndSpinTap");
}

TEST_F(GameEventsTest, DisposingInsideADeliveryFinishesItSafelyAndDropsLaterRecords) {
  GameEvents::Init();
  int after = 0;
  // This handler tears down the bus that is calling it, so Publish has to get out of a delivery
  // whose bus is already gone, without running the handler next in line.
  GameEvents::Receive<GameEvents::ActivityComplete>().Subscribe(
      [](const GameEvents::ActivityComplete&) { GameEvents::Dispose(); });
  GameEvents::Receive<GameEvents::ActivityComplete>().Subscribe(
      [&](const GameEvents::ActivityComplete&) { ++after; });
  GameEvents::Publish(GameEvents::ActivityComplete{});
  EXPECT_EQ(after, 0) << "the disposed bus ended the later subscription";
  EXPECT_FALSE(GameEvents::IsInitialized());
  EXPECT_NO_THROW(GameEvents::Publish(GameEvents::ActivityComplete{}));
}

TEST_F(GameEventsTest, TheTraceNamesRecordsAsTheGameDoes) {
  std::ostringstream trace;
  // The stream is a local that dies before the fixture's world, so it is detached again below,
  // before the text is read.
  world.engine.SetTraceStream(&trace);
  GameEvents::Init();
  auto* activity = world.engine.ActiveScene()
                       ->CreateGameObject("Activities")
                       ->AddComponent<gametest::TrackTestActivity>();
  GameEvents::Publish(GameEvents::AddToWallet{3});
  GameEvents::Publish(GameEvents::ShowHome{});
  GameEvents::Publish(GameEvents::ActivityPrepare{activity});
  world.engine.SetTraceStream(nullptr);
  const std::string text = trace.str();
  // A number is traced as its value and an activity as the name of its type. Record types are
  // written with a dot, not with the C++ double colon.
  EXPECT_NE(text.find(R"("fields":{"Amount":3})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("fields":{"Activity":"TrackTestActivity"})"), std::string::npos) << text;
  EXPECT_NE(text.find("\"type\":\"GameEvents.AddToWallet\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"type\":\"GameEvents.ShowHome\""), std::string::npos) << text;
}

}  // namespace
