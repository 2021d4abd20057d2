/*
 * Checks the resource cache and its two ways of loading against fixture files on disk. Direct
 * loads return at once and share one object per path until it is unloaded, while asynchronous
 * requests finish during an engine frame, so those tests have to run frames before they look at a
 * result. Failures show as an empty result and one error line in the log.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Resources.h"
#include "engine/serial/ResourcesSystem.h"
#include "engine/serial/Template.h"
#include "support/SerialFixture.h"
#include "support/TestTypes.h"

namespace engine {
namespace {

using test::Tuning;

// AXEL_TEST_FIXTURES has to be a string literal, since it is joined to the next one at compile
// time.
const std::string kFixtures = AXEL_TEST_FIXTURES "/serial";

class ResourcesTest : public test::SerialFixtureTest {
 protected:
  // Frames until the request is done; the worker thread gets a moment between frames.
  template <typename T>
  void RunUntilDone(const ResourceRequest<T>& request) {
    // The limit turns a request that never finishes into a failure instead of a hang; with a sleep
    // of 1 ms after each frame, that is at least two seconds.
    for (int i = 0; i < 2000 && !request.IsDone(); ++i) {
      engine_.Frame();
      if (!request.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request.IsDone());
  }
};

TEST_F(ResourcesTest, CachesUntilUnloaded) {
  const Ref<Tuning> first = Resources::Load<Tuning>("Configs/Tuning");
  ASSERT_TRUE(first);
  EXPECT_EQ(Resources::Load<Tuning>("Configs/Tuning"), first);
  EXPECT_EQ(Resources::PathOf(first.Get()), "Configs/Tuning");
  first->gravity = 1.0f;  // a cached asset is the same object, changes and all

  // Unload removes the asset even though a Ref still points to it, and that Ref turns empty. The
  // 4.5 after the reload comes from the file, so the change to 1.0 went with the old object.
  EXPECT_TRUE(Resources::Unload("Configs/Tuning"));
  EXPECT_FALSE(first);
  EXPECT_FALSE(Resources::Unload("Configs/Tuning"));
  const Ref<Tuning> reloaded = Resources::Load<Tuning>("Configs/Tuning");
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->gravity, 4.5f);
}

TEST_F(ResourcesTest, UnloadUnusedFollowsReferencesBetweenAssets) {
  Ref<Template> cart = Resources::Load<Template>("Props/Cart");  // refers to Configs/Tuning
  ASSERT_TRUE(cart);
  ASSERT_TRUE(Resources::IsLoaded("Configs/Tuning"));
  // The test holds only the cart, but the Tuning counts as used because the cart refers to it.
  // Once the cart is released both go, hence the 2 below.
  EXPECT_EQ(Resources::UnloadUnused(), 0u);

  cart.Reset();
  EXPECT_EQ(Resources::UnloadUnused(), 2u);
  EXPECT_FALSE(Resources::IsLoaded("Props/Cart"));
  EXPECT_FALSE(Resources::IsLoaded("Configs/Tuning"));

  const Ref<Tuning> tuning = Resources::Load<Tuning>("Configs/Tuning");
  Resources::Load<Template>("Props/Cart");
  // References count in one direction: holding the Tuning does not keep the cart, whose Ref was
  // dropped at once.
  EXPECT_EQ(Resources::UnloadUnused(), 1u);
  EXPECT_TRUE(tuning);
}

TEST_F(ResourcesTest, RefusesBadPathsAndOtherTypesWithOneLine) {
  struct Case {
    // Kept as a function so that the load runs inside the LogCapture of its own case.
    std::function<bool()> load;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {[] { return !Resources::Load<Template>("../scenes/Rink"); },
       R"(template "../scenes/Rink": a path may not contain "." or ".." parts)"},
      {[] { return !Resources::Load<Template>(kFixtures + "/Resources/Props/Cart"); },
       "template \"" + kFixtures +
           "/Resources/Props/Cart\": a path is relative to the content folder, not absolute"},
      {[] { return !Resources::Load<Template>("Props/Missing"); },
       "template \"Props/Missing\" (" + kFixtures + "/Resources/Props/Missing.json): no such file"},
      {[] { return !Resources::Load<Tuning>("Props/Cart"); },
       "asset \"Props/Cart\" (" + kFixtures +
           "/Resources/Props/Cart.json): is a Template, not a Tuning"},
  };
  for (const Case& each : cases) {
    LogCapture log;
    EXPECT_TRUE(each.load());
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{each.expected});
  }
  // The cached Template was refused as a Tuning but is still there for Template callers.
  EXPECT_TRUE(Resources::Load<Template>("Props/Cart"));
}

TEST_F(ResourcesTest, AsyncLoadCompletesOnTheMainLoop) {
  const std::thread::id mainThread = std::this_thread::get_id();
  const auto request = Resources::LoadAsync<Template>("Props/Cart");
  std::vector<std::string> calls;
  request->OnCompleted([&](Ref<Template> cart) {
    calls.push_back(cart ? cart->Root().Name() : "empty");
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    // Callbacks run where game code may touch the scene.
    EXPECT_NE(Instantiate(*cart), nullptr);
  });
  EXPECT_FALSE(request->IsDone());
  EXPECT_TRUE(calls.empty());

  RunUntilDone(*request);
  EXPECT_EQ(calls, std::vector<std::string>{"Cart"});
  EXPECT_EQ(request->Asset(), Resources::Load<Template>("Props/Cart"));
  EXPECT_NE(engine_.ActiveScene()->Find("Cart"), nullptr);
  // Another frame would expose a callback that runs twice.
  engine_.Frame();
  EXPECT_EQ(calls.size(), 1u);

  // A callback added once the load is done runs at once.
  request->OnCompleted([&](Ref<Template>) { calls.push_back("late"); });
  EXPECT_EQ(calls.back(), "late");
}

TEST_F(ResourcesTest, AsyncLoadOfACachedAssetStillWaitsForTheLoop) {
  const Ref<Tuning> cached = Resources::Load<Tuning>("Configs/Tuning");
  const auto request = Resources::LoadAsync<Tuning>("Configs/Tuning");
  EXPECT_FALSE(request->IsDone());
  // One frame is enough for a cached asset, but the caller still sees the request unfinished
  // first, just as with an uncached one.
  engine_.Frame();
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Asset(), cached);
}

TEST_F(ResourcesTest, FailedAsyncLoadCompletesEmptyWithOneLine) {
  LogCapture log;
  const auto request = Resources::LoadAsync<Template>("Props/Missing");
  bool called = false;
  // Becomes true only if the callback runs and receives an empty Ref.
  request->OnCompleted([&](Ref<Template> asset) { called = !asset; });
  RunUntilDone(*request);
  EXPECT_TRUE(called);
  EXPECT_TRUE(request->Failed());
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"template \"Props/Missing\" (" + kFixtures +
                                     "/Resources/Props/Missing.json): no such file"});
}

}  // namespace
}  // namespace engine
