// The live counts a game reads at every load of a scene: they must come back once a scene and
// everything it started are gone, and they must show what outlives it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Routine.h"
#include "engine/rx/MessageBroker.h"
#include "engine/setup/LiveStats.h"
#include "engine/setup/StandardSystems.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

struct Scored {
  int points = 0;
};

// A component that starts what a screen of a game starts: a routine that never ends, a tween
// that loops for ever, a subscription to a broker tied to its own life.
class Busy : public Component {
 public:
  explicit Busy(rx::MessageBroker& broker) : broker_(broker) {}
  void OnCreate() override {
    broker_.Receive<Scored>().Subscribe([](const Scored&) {}).AddTo(*this);
    StartRoutine(Forever());
    tween::Scale(*transform(), glm::vec3(2.0f), 1.0f)
        .SetLoops(-1, tween::LoopType::Yoyo)
        .SetLink(*gameObject());
  }

 private:
  Routine Forever() {
    for (;;)
      co_await NextFrame();
  }
  rx::MessageBroker& broker_;
};

class LiveStatsTest : public ::testing::Test {
 protected:
  LiveStatsTest() { AddStandardSystems(engine, {.headless = true}); }

  // A level's worth of things: a hierarchy with components, a body and colliders, and what
  // the busy component starts.
  void Populate(Scene& scene) {
    GameObject* root = scene.CreateGameObject("Level");
    for (int i = 0; i < 3; ++i) {
      GameObject* child = scene.CreateGameObject("Part", root);
      child->AddComponent<BoxCollider>();
      child->AddComponent<Busy>(broker);
    }
    root->AddComponent<Rigidbody>();
  }

  Engine engine;
  rx::MessageBroker broker;
};

TEST_F(LiveStatsTest, ASceneReplacedByAnEmptyOneGivesBackEverythingItHeld) {
  engine.SetActiveScene(std::make_unique<Scene>("Empty"));
  engine.RunFrames(2);
  const LiveStats before = LiveStats::Of(engine);

  Populate(engine.SetActiveScene(std::make_unique<Scene>("Level")));
  engine.RunFrames(3);
  const LiveStats during = LiveStats::Of(engine);
  EXPECT_EQ(during.objects - before.objects, 4);
  // Each object has its transform besides what was added.
  EXPECT_EQ(during.components - before.components, 4 + 3 * 2 + 1);
  EXPECT_EQ(during.receivers - before.receivers, 3);
  EXPECT_EQ(during.routines - before.routines, 3);
  EXPECT_EQ(during.tweens - before.tweens, 3);
  EXPECT_EQ(during.bodies - before.bodies, 1);
  EXPECT_EQ(during.colliders - before.colliders, 3);
  EXPECT_FALSE(during.SameCounts(before));

  // Counted as soon as the scene is gone, before the systems' next turns tidy up.
  engine.SetActiveScene(std::make_unique<Scene>("Empty"));
  const LiveStats after = LiveStats::Of(engine);
  EXPECT_TRUE(after.SameCounts(before)) << after.ToJson().dump() << "\n" << before.ToJson().dump();
  EXPECT_GT(after.rssKb, 0);
}

TEST_F(LiveStatsTest, ASubscriptionNobodyDisposesOutlivesItsSceneAndShows) {
  engine.SetActiveScene(std::make_unique<Scene>("Empty"));
  const LiveStats before = LiveStats::Of(engine);
  rx::Subscription kept = broker.Receive<Scored>().Subscribe([](const Scored&) {});
  engine.SetActiveScene(std::make_unique<Scene>("Empty"));
  EXPECT_EQ(LiveStats::Of(engine).receivers - before.receivers, 1);
  kept.Dispose();
  EXPECT_TRUE(LiveStats::Of(engine).SameCounts(before));
}

}  // namespace
}  // namespace engine
