/*
 * Moves a capsule through trigger volumes loaded from a generated scene and records the events
 * they publish. Load must come first, since it enters the scene and subscribes the recorder; Skate
 * then advances the capsule one small step per frame. Each record keeps the index, the game time
 * and whether the OBJump step was already stored, so order and delay can be checked afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsManager.h"
#include "game/testkit/GameTestKit.h"
#include "game/ui/screens/OBTrigger.h"

namespace {

using GameSystem::PrefsManager;

// Two volumes across the track at z 5 and z 10, each with a body authored dynamic.
class OBTriggerTest : public ::testing::Test {
 protected:
  // Each argument is the inside of one trigger's JSON fields object, such as "index": 1,
  // "prefKey": "OBJump". A field left out keeps the component's default.
  void Load(const std::string& first, const std::string& second) {
    const auto volume = [](const std::string& name, float z, const std::string& fields) {
      return R"({"name": ")" + name + R"(", "position": [0, 0, )" + std::to_string(z) +
             R"(], "components": [
          {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 2, 0.5]}},
          {"type": "Rigidbody", "fields": {"useGravity": false}},
          {"type": "OBTrigger", "fields": {)" +
             fields + "}}]}";
    };
    content.WriteScene("Track", R"({"objects": [)" + volume("First", 5, first) + ", " +
                                    volume("Second", 10, second) + "]}");
    GameEvents::Init();
    scene = world.Enter("Track");
    ASSERT_NE(scene, nullptr);
    GameEvents::Receive<GameEvents::OBTriggerReached>().Subscribe(
        [this](const GameEvents::OBTriggerReached& r) {
          // The stored flag is read inside the handler, because after the frame it could no longer
          // show which came first. It looks at OBJump only, so it means nothing for other steps.
          reached.push_back({r.Index, engine::Time::GameTime(), PrefsManager::IsOb("OBJump")});
        });
    world.engine.RunFrames(1);
  }

  // A capsule tagged `tag` skates from z 0 up to `toZ`.
  void Skate(const std::string& tag, float toZ) {
    // The capsule is kept between calls, and each call starts it again from z 0 under the given
    // tag.
    if (skater == nullptr) {
      skater = scene->CreateGameObject(tag);
      skater->AddComponent<engine::CapsuleCollider>()->radius = 0.3f;
      skater->AddComponent<engine::Rigidbody>()->isKinematic = true;
    }
    skater->SetTag(tag);
    // A step of 0.2 is smaller than the 0.5 depth of a volume, so the capsule can't jump over one
    // between frames.
    for (float z = 0.0f; z <= toZ; z += 0.2f) {
      skater->transform()->SetPosition({0, 0.5f, z});
      world.engine.RunFrames(1);
    }
  }
  // Gives null once the trigger component is removed. The object itself has to remain in the scene
  // for this lookup.
  OBTrigger* Trigger(const char* name) const {
    return scene->Find(name)->GetComponent<OBTrigger>();
  }

  struct Reached {
    int index;
    double time;
    bool storedFirst;
  };

  gametest::GameWorld world;
  gametest::TempContent content;
  engine::Scene* scene = nullptr;
  engine::GameObject* skater = nullptr;
  std::vector<Reached> reached;
};

TEST_F(OBTriggerTest, TheVolumeIsKinematicAndFiresOnceForThePlayerWithTheStepStoredFirst) {
  Load(R"("index": 1, "prefKey": "OBJump")", R"("index": 2, "prefKey": "OBCrouch")");
  // The scene text doesn't set isKinematic, so the trigger has to switch it on itself.
  EXPECT_TRUE(scene->Find("First")->GetComponent<engine::Rigidbody>()->isKinematic);

  // Stopping at 7 passes the first volume, centred on z 5, and stays short of the second at z 10.
  Skate("Partner", 7.0f);
  EXPECT_TRUE(reached.empty());
  EXPECT_NE(Trigger("First"), nullptr);
  EXPECT_FALSE(PrefsManager::IsOb("OBJump"));

  Skate("Player", 7.0f);
  ASSERT_EQ(reached.size(), 1u);
  EXPECT_EQ(reached[0].index, 1);
  EXPECT_TRUE(reached[0].storedFirst);
  EXPECT_EQ(Trigger("First"), nullptr) << "removed: the volume fires once";
  Skate("Player", 7.0f);
  EXPECT_EQ(reached.size(), 1u);
}

TEST_F(OBTriggerTest, ADoneStepOrASecondVolumeOfTheSameStepLetsTheSkaterPass) {
  PrefsManager::SetOb("OBCrouch", true);
  Load(R"("index": 1, "prefKey": "OBJump")", R"("index": 1, "prefKey": "OBJump")");
  Skate("Player", 12.0f);
  ASSERT_EQ(reached.size(), 1u);
  // The first volume stored the step, so the second finds it done: it publishes nothing and keeps
  // its component.
  EXPECT_NE(Trigger("Second"), nullptr);

  reached.clear();
  // The old capsule belongs to the scene being replaced, so Skate has to create a new one.
  skater = nullptr;
  Load(R"("index": 2, "prefKey": "OBCrouch")", R"("index": 0, "prefKey": "OBSpin")");
  Skate("Player", 7.0f);
  EXPECT_TRUE(reached.empty());
}

TEST_F(OBTriggerTest, ACouplesStepIsAnnouncedAfterTheDelay) {
  Load(R"("index": 3, "obPartner": true, "prefKey": "OBThrow")", R"("prefKey": "OBSpin")");
  // The step is stored at contact: that frame's time is when the delay starts.
  Skate("Player", 0.0f);
  double contact = -1.0;
  for (float z = 0.0f; contact < 0.0; z += 0.2f) {
    ASSERT_LT(z, 6.0f) << "never reached the volume";
    skater->transform()->SetPosition({0, 0.5f, z});
    world.engine.RunFrames(1);
    if (PrefsManager::IsOb("OBThrow")) contact = engine::Time::GameTime();
  }
  EXPECT_TRUE(reached.empty());
  world.engine.RunFrames(1);
  // The trigger is gone while its event is still pending, so the delayed announcement has to
  // outlast the component.
  EXPECT_EQ(Trigger("First"), nullptr);
  while (engine::Time::GameTime() < contact + OBTrigger::kPartnerDelay - 0.05)
    world.engine.RunFrames(1);
  EXPECT_TRUE(reached.empty());
  // The wait above ends about 0.05 s early. Six frames at 60 a second add 0.1 s, which carries the
  // clock past the delay.
  world.engine.RunFrames(6);
  ASSERT_EQ(reached.size(), 1u);
  EXPECT_EQ(reached[0].index, 3);
  EXPECT_NEAR(reached[0].time - contact, OBTrigger::kPartnerDelay, 0.04);
}

}  // namespace
