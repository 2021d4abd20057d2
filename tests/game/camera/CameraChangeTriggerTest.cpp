/*
 * Moves skaters in and out of a trigger zone and checks when, for whom and how CameraChangeTrigger
 * turns the camera rig to another anchor of the player. TriggerWorld builds the scene, and tests
 * teleport a skater and step frames until the rig's target is anchor 1 or time runs out. Most
 * tests run a frame before the entry so that the trigger is already watching. Times are game time,
 * with an allowance of two frames for the physics step and for frame rounding.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/camera/CameraChangeTrigger.h"
#include "game/camera/support/CameraWorld.h"

namespace {

using cameratest::kFrame;

// A player with three camera anchors, a partner, a bystander, and a camera trigger zone at the
// origin that switches to anchor 1; the skaters wait well away from it.
class TriggerWorld : public cameratest::CameraWorld {
 protected:
  // The anchors are children of the player at heights 2, 3 and 4, so they travel along when a test
  // teleports it. The zone reaches 5 units to each side in x but only 0.5 in z, so z alone decides
  // who is inside.
  TriggerWorld() {
    player = MakeSkater("Player", "Player", {-2.0f, 0.0f, -20.0f});
    auto* carrier = player->AddComponent<cameratest::AnchorCarrier>();
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* anchor = scene().CreateGameObject("Anchor" + std::to_string(i), player);
      anchor->transform()->SetLocalPosition({0.0f, 2.0f + static_cast<float>(i), -5.0f});
      carrier->anchors.emplace_back(anchor->transform());
    }
    partner = MakeSkater("Partner", "Partner", {2.0f, 0.0f, -20.0f});
    bystander = MakeSkater("Bystander", "Untagged", {0.0f, 0.0f, -30.0f});

    engine::GameObject* zone = scene().CreateGameObject("CameraZone");
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {10.0f, 3.0f, 1.0f};
    trigger = zone->AddComponent<CameraChangeTrigger>();
    trigger->SetTargetCollider(box);
    trigger->SetPostCameraTarget(1);

    // These are the values a change has to disturb or restore: stiffness 2 for position and 3 for
    // rotation, both lerps off, and a field of view other than the 60 that the trigger sets.
    rig->SetTarget(Anchor(0), 2.0f, 3.0f);
    rig->SetUsePosLerp(false);
    rig->SetUseRotLerp(false);
    camera->fieldOfView = 45.0f;
  }

  // The body is kinematic, so it stays where a test puts it and gravity does not carry it off.
  engine::GameObject* MakeSkater(const std::string& name, const std::string& tag,
                                 const glm::vec3& position) {
    engine::GameObject* made = scene().CreateGameObject(name);
    made->SetTag(tag);
    made->transform()->SetPosition(position);
    made->AddComponent<engine::SphereCollider>();
    made->AddComponent<engine::Rigidbody>()->isKinematic = true;
    return made;
  }
  // The index is not checked; only 0 to 2 exist. The rig's target is compared with these pointers
  // to tell which anchor it follows.
  engine::Transform* Anchor(size_t index) const {
    return player->GetComponent<cameratest::AnchorCarrier>()->anchors[index].Get();
  }
  // Keeps x, so the player at -2 and the partner at 2 can be in the zone together without sharing
  // a spot. It suits only the zone at the origin; tests with zones elsewhere set the position
  // themselves.
  void Enter(engine::GameObject* skater) {
    const glm::vec3 at = skater->transform()->position();
    skater->transform()->SetPosition({at.x, 0.0f, 0.0f});
  }
  void Leave(engine::GameObject* skater) {
    const glm::vec3 at = skater->transform()->position();
    skater->transform()->SetPosition({at.x, 0.0f, 10.0f});
  }
  // Game time at which the camera turned to anchor 1 within `seconds`, if it did.
  std::optional<double> RunUntilChange(float seconds) {
    const double until = engine::Time::GameTime() + seconds;
    while (engine::Time::GameTime() < until) {
      Frames(1);
      if (rig->Target() == Anchor(1)) return engine::Time::GameTime();
    }
    return std::nullopt;
  }

  engine::GameObject* player = nullptr;
  engine::GameObject* partner = nullptr;
  engine::GameObject* bystander = nullptr;
  CameraChangeTrigger* trigger = nullptr;
};

class CameraChangeTriggerTest : public TriggerWorld {};

TEST_F(CameraChangeTriggerTest, ChangesAfterTheDelayLooselyAndStiffensOverTheDuration) {
  Frames(1);
  const double entered = engine::Time::GameTime();
  Enter(player);
  const std::optional<double> changed = RunUntilChange(2.0f);
  ASSERT_TRUE(changed.has_value());
  // The contact comes with the next physics step, the change 0.75 s of game time later.
  EXPECT_GE(*changed - entered, 0.75 - 1e-6);
  EXPECT_LE(*changed - entered, 0.75 + 2 * kFrame + 1e-6);
  // The change turns both lerps on, although the rig had them off, and starts from low stiffness
  // so that the camera drifts to its new anchor instead of jumping there.
  EXPECT_TRUE(rig->UsePosLerp());
  EXPECT_TRUE(rig->UseRotLerp());
  EXPECT_FALSE(rig->IsOnTarget());
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
  EXPECT_GE(rig->PositionLerpStiffness(), 0.2f);
  EXPECT_LT(rig->PositionLerpStiffness(), 0.5f);
  EXPECT_GE(rig->RotationLerpStiffness(), 1.0f);
  EXPECT_LT(rig->RotationLerpStiffness(), 1.5f);

  // Halfway through the 1.5 s the stiffness has left its starting range but is still short of the
  // rig's own 2.
  Frames(static_cast<int>(0.75f / kFrame));
  EXPECT_GT(rig->PositionLerpStiffness(), 0.5f);
  EXPECT_LT(rig->PositionLerpStiffness(), 2.0f);
  EXPECT_TRUE(rig->UsePosLerp()) << "still loose";

  // The int cast rounds down, so one more frame makes sure that the full duration has passed. Only
  // then do the rig's own stiffness and lerp switches return.
  Frames(static_cast<int>(0.75f / kFrame) + 1);
  EXPECT_FLOAT_EQ(rig->PositionLerpStiffness(), 2.0f);
  EXPECT_FLOAT_EQ(rig->RotationLerpStiffness(), 3.0f);
  EXPECT_FALSE(rig->UsePosLerp()) << "the camera's own setting comes back";
  EXPECT_FALSE(rig->UseRotLerp());
}

// One row of the contact table. The name becomes part of the test's name, so it may hold only
// letters and digits.
struct ContactCase {
  const char* name;
  bool partnerCanTrigger;
  std::vector<const char*> entering;  // one every second
  // Index of the entry whose contact fires, if any.
  std::optional<size_t> firing;
};

class TriggerContactCases : public TriggerWorld,
                            public ::testing::WithParamInterface<ContactCase> {};

TEST_P(TriggerContactCases, OnlyThePlayerOrAnAllowedPartnerFires) {
  const ContactCase& row = GetParam();
  trigger->partnerCanTrigger = row.partnerCanTrigger;
  Frames(1);
  std::optional<double> firingEntry;
  std::optional<double> changed;
  // Entries are a second apart, longer than the 0.75 s delay, so a contact that fires shows its
  // change before the next skater comes. Skaters stay in the zone once they have entered, and the
  // loop ends at the first change.
  for (size_t i = 0; i < row.entering.size() && !changed; ++i) {
    const std::string who = row.entering[i];
    engine::GameObject* skater = who == "Player" ? player : who == "Partner" ? partner : bystander;
    // An empty optional compares unequal to every index, so rows that expect no change leave
    // firingEntry unset.
    if (row.firing == i) firingEntry = engine::Time::GameTime();
    Enter(skater);
    changed = RunUntilChange(1.0f);
  }
  // One more second for rows in which nothing has changed yet, so that a late change would still
  // be noticed.
  if (!changed) changed = RunUntilChange(1.0f);
  ASSERT_EQ(changed.has_value(), row.firing.has_value());
  // The delay counts from the entry that fires, not from the first one: in
  // PartnerIgnoredThenPlayer the partner waits out a second, and the 0.75 s start with the player.
  if (firingEntry) {
    EXPECT_NEAR(*changed - *firingEntry, 0.75, 2 * kFrame + 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, TriggerContactCases,
    ::testing::Values(ContactCase{"Player", false, {"Player"}, 0},
                      ContactCase{"PartnerNotAllowed", false, {"Partner"}, std::nullopt},
                      ContactCase{"PartnerIgnoredThenPlayer", false, {"Partner", "Player"}, 1},
                      ContactCase{"PartnerAllowed", true, {"Partner", "Player"}, 0},
                      ContactCase{"Bystander", true, {"Bystander"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraChangeTriggerTest, FiresAtMostOnce) {
  Frames(1);
  Enter(player);
  ASSERT_TRUE(RunUntilChange(1.0f).has_value());
  // Without this the rig would still be on anchor 1 and RunUntilChange would report a change at
  // once.
  rig->SetTarget(Anchor(0));
  // The frames outside let the physics see the player leave, so that coming back is a new contact
  // and not the old one continuing.
  Leave(player);
  Frames(5);
  Enter(player);
  EXPECT_FALSE(RunUntilChange(2.0f).has_value());
}

// What an obstacle does that asks for a camera change: adds a trigger on its own first frame,
// watching its start zone.
class AddsTriggerOnFirstFrame : public engine::Component {
 public:
  void OnFirstFrame() override {
    // The collider and target are set right after the trigger is added, ahead of its own first
    // frame, when a missing collider would be reported as an error.
    auto* added = gameObject()->AddComponent<CameraChangeTrigger>();
    added->SetTargetCollider(GetComponent<engine::BoxCollider>());
    added->SetPostCameraTarget(1);
  }
};

TEST_F(CameraChangeTriggerTest, ATriggerAddedOnAnotherComponentsFirstFrameWatchesFromTheNext) {
  // With the fixture's trigger gone, only the one added by the obstacle can move the camera.
  engine::DestroyImmediate(trigger);
  engine::GameObject* obstacle = scene().CreateGameObject("Obstacle");
  obstacle->transform()->SetPosition({0.0f, 0.0f, 30.0f});
  auto* zone = obstacle->AddComponent<engine::BoxCollider>();
  zone->isTrigger = true;
  zone->size = {10.0f, 3.0f, 1.0f};
  obstacle->AddComponent<AddsTriggerOnFirstFrame>();
  // The first frame runs the component that adds the trigger, and the second is the new trigger's
  // own first frame.
  Frames(2);
  ASSERT_NE(obstacle->GetComponent<CameraChangeTrigger>(), nullptr);
  player->transform()->SetPosition({0.0f, 0.0f, 30.0f});
  const double entered = engine::Time::GameTime();
  const std::optional<double> changed = RunUntilChange(2.0f);
  ASSERT_TRUE(changed.has_value());
  EXPECT_NEAR(*changed - entered, 0.75, 2 * kFrame + 1e-6);
}

// One row of the idle table: cameraOn is the anchor the rig follows beforehand, and it must still
// be the target afterwards.
struct IdleCase {
  const char* name;
  int postCameraTarget;
  size_t cameraOn;
  const char* error;  // empty: silently
};

TEST_F(CameraChangeTriggerTest, LeavesTheCameraAloneWhenThereIsNothingToChange) {
  // The player has anchors 0 to 2, so -1 names none of them and 3 is the first index past the end.
  // AlreadyThere asks for anchor 1 while the rig is on it.
  const std::vector<IdleCase> table = {
      {"NoTarget", -1, 0, ""},
      {"AlreadyThere", 1, 1, ""},
      {"PastTheAnchors", 3, 0,
       "CameraZone (CameraChangeTrigger): postCameraTarget 3 is past the player's 3 camera "
       "positions"},
  };
  for (const IdleCase& row : table) {
    SCOPED_TRACE(row.name);
    engine::GameObject* zone = scene().CreateGameObject(std::string("Zone") + row.name);
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    zone->transform()->SetPosition({0.0f, 0.0f, 40.0f});
    auto* idle = zone->AddComponent<CameraChangeTrigger>();
    idle->SetTargetCollider(box);
    idle->SetPostCameraTarget(row.postCameraTarget);
    // Without a delay, a change made by mistake would show within the three frames run below.
    idle->delay = 0.0f;
    // The error text begins with the object's name, so each zone takes the name that the table
    // expects.
    zone->SetName("CameraZone");
    rig->SetTarget(Anchor(row.cameraOn), 2.0f, 3.0f);
    Frames(1);

    // The capture starts after the trigger's first frame, so it holds only what the player's entry
    // causes.
    engine::LogCapture log;
    player->transform()->SetPosition({0.0f, 0.0f, 40.0f});
    Frames(3);
    EXPECT_EQ(rig->Target(), Anchor(row.cameraOn));
    // A change would have lowered the stiffness and set the field of view to 60, so these catch
    // one even where the target would stay the same, as in AlreadyThere.
    EXPECT_FLOAT_EQ(rig->PositionLerpStiffness(), 2.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45.0f);
    const std::vector<std::string> errors = log.Texts(engine::LogLevel::Error);
    if (*row.error == '\0') {
      // The streamed message is evaluated only when the check fails, so front() is not called on
      // an empty list.
      EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
      // Comparing the whole list also fails if the error is logged more than once.
      EXPECT_EQ(errors, std::vector<std::string>{row.error});
    }
    // Every row uses the same spot, so the player is moved away and the zone removed before the
    // next one is built; otherwise it would start with the player already inside.
    player->transform()->SetPosition({0.0f, 0.0f, -20.0f});
    engine::DestroyImmediate(zone);
    Frames(2);
  }
}

TEST_F(CameraChangeTriggerTest, WithoutAVolumeToWatchItSaysSo) {
  trigger->SetTargetCollider(nullptr);
  // The missing collider is reported in the trigger's first frame, so the capture has to be in
  // place before that frame runs.
  engine::LogCapture log;
  Frames(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "CameraZone (CameraChangeTrigger): no target collider to watch"));
}

}  // namespace
