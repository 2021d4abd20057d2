/*
 * Steps a physics world frame by frame and checks which trigger contacts it delivers, in which
 * step and to whom. The gate row sweeps a capsule past fixed triggers and compares the recorded
 * lines with frames computed from speed and size. The other tests mostly begin with a skater
 * overlapping a zone, then switch, destroy, move or relayer one side. Recorders on the objects
 * append to the fixture's shared log, so delivered callbacks are read from there, while
 * ContactCount tells how many pairs the world still holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/support/PhysicsFixture.h"

namespace engine::testing {
namespace {

// A row of gates across the path of a skater-sized capsule. Gaps are narrower than one step at
// the faster speed, so several gates fall into one step there.
const std::vector<float> kGates = {1.0f, 1.35f, 1.62f, 3.45f, 4.05f, 6.2f};
constexpr float kStartX = -2.0f;
constexpr float kRadius = 0.3f;

// One run along the row. A thickness of 0 makes the gates flat, and withBody = false leaves the
// whole scene without a Rigidbody, in which case no contact may be reported.
struct RowCase {
  const char* name;
  float speed;
  float thickness;
  bool withBody;
};

class GateRowTest : public PhysicsFixture, public ::testing::WithParamInterface<RowCase> {};

// The first frame whose step ends with the capsule's leading (or trailing) edge at or past x:
// frame f steps to the pose the mover reached in frame f - 1.
int FirstFrameWithEdgePast(float x, float speed, float edge) {
  // Starts at 2 because the mover has not moved anything before the first step. It ends only for a
  // positive speed. At speed 20 a step covers 0.4, so for x = 0.975 and edge 0.3 the centre must
  // reach 0.675: seven moves give 0.8, and the result is frame 8.
  for (int frame = 2;; ++frame) {
    const float centre = kStartX + speed * PhysicsFixture::kStep * static_cast<float>(frame - 1);
    if (centre + edge >= x) return frame;
  }
}

TEST_P(GateRowTest, EveryGateEntersOnceInCrossingOrderInTheStepItIsCrossed) {
  const RowCase& row = GetParam();
  GameObject* skater = Make("Skater", {kStartX, 0.0f, 0.0f});
  auto* capsule = skater->AddComponent<CapsuleCollider>();
  capsule->radius = kRadius;
  capsule->height = 1.8f;
  // The gates get no body of their own, so this one alone decides whether the pairs report. It is
  // kinematic because TransformMover drives the transform directly.
  if (row.withBody) skater->AddComponent<Rigidbody>()->isKinematic = true;
  skater->AddComponent<TransformMover>(glm::vec3(row.speed, 0.0f, 0.0f));
  skater->AddComponent<ContactRecorder>(&log);
  for (size_t i = 0; i < kGates.size(); ++i) {
    GameObject* gate = Make("Gate" + std::to_string(i), {kGates[i], 0.0f, 0.0f});
    auto* box = gate->AddComponent<BoxCollider>();
    box->size = {row.thickness, 3.0f, 3.0f};
    box->isTrigger = true;
    gate->AddComponent<ContactRecorder>(&log);
  }

  // Enough frames to travel about 12 units, from -2 to around 10, which clears the last gate at
  // 6.2. At speed 60 that is about ten frames, and the last exit is due in frame 9.
  Frames(static_cast<int>(12.0f / (row.speed * kStep)));

  if (!row.withBody) {
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.empty()) << log.front();
    return;
  }
  std::vector<std::string> expectedSkater;
  std::vector<std::string> expectedLog;
  for (size_t i = 0; i < kGates.size(); ++i) {
    const std::string gate = "Gate" + std::to_string(i);
    expectedSkater.push_back("Skater enter " + gate);
    const float half = row.thickness * 0.5f;
    // Entry is the leading edge reaching the near face. At speed 60 the first thin gate is entered
    // in frame 4 with the centre at 1.6. The trailing edge is past the far face in that same
    // frame, so the max below moves the exit to frame 5.
    const int enter = FirstFrameWithEdgePast(kGates[i] - half, row.speed, kRadius);
    // Gone past: the trailing edge beyond the far face; swept-through gates leave a step later.
    const int exit =
        std::max(enter + 1, FirstFrameWithEdgePast(kGates[i] + half, row.speed, -kRadius + 1e-4f));
    expectedLog.push_back(std::to_string(enter) + " Skater enter " + gate);
    expectedLog.push_back(std::to_string(enter) + " " + gate + " enter Skater");
    expectedLog.push_back(std::to_string(exit) + " Skater exit " + gate);
    expectedLog.push_back(std::to_string(exit) + " " + gate + " exit Skater");
  }
  // Lines keeps log order, so this comparison checks the crossing order. It matters at speed 60,
  // where the first three gates are all entered in frame 4.
  EXPECT_EQ(Lines("Skater enter"), expectedSkater);
  // Both lists are sorted the same way, so what is compared is the set of lines with their frames
  // and repeats, not the order of receivers within a step. The sort is by text, which puts "10"
  // before "4", and that does no harm here.
  std::sort(expectedLog.begin(), expectedLog.end());
  std::vector<std::string> actual = log;
  std::sort(actual.begin(), actual.end());
  EXPECT_EQ(actual, expectedLog);
}

// At speed 60 a step covers 1.2, twice the capsule's width of 0.6. Around the first gate the
// capsule spans 0.1 to 0.7 after one step and 1.3 to 1.9 after the next, so it never rests on x =
// 1.0 and only a sweep can find that gate.
INSTANTIATE_TEST_SUITE_P(Gates, GateRowTest,
                         ::testing::Values(RowCase{"Thin20", 20.0f, 0.05f, true},
                                           RowCase{"Flat20", 20.0f, 0.0f, true},
                                           RowCase{"Thin60", 60.0f, 0.05f, true},
                                           RowCase{"Flat60", 60.0f, 0.0f, true},
                                           RowCase{"Flat60NoBody", 60.0f, 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class TriggerContactTest : public PhysicsFixture {
 protected:
  // A kinematic skater standing inside a trigger "Zone".
  void SkaterInZone() {
    skater = Make("Skater", {0.0f, 0.0f, 0.0f});
    skater->AddComponent<SphereCollider>()->radius = 0.4f;
    skater->AddComponent<Rigidbody>()->isKinematic = true;
    skater->AddComponent<ContactRecorder>(&log);
    zone = Make("Zone", {0.5f, 0.0f, 0.0f});
    auto* box = zone->AddComponent<BoxCollider>();
    box->isTrigger = true;
    zone->AddComponent<ContactRecorder>(&log);
  }

  // Both are set by SkaterInZone and belong to the scene. A second call overwrites them, and they
  // must not be used once their object is destroyed.
  GameObject* skater = nullptr;
  GameObject* zone = nullptr;
};

TEST_F(TriggerContactTest, ActivatedInsideATriggerEntersInTheNextStep) {
  for (const bool activateSkater : {true, false}) {
    SCOPED_TRACE(activateSkater ? "skater activated" : "zone activated");
    log.clear();
    SkaterInZone();
    GameObject* late = activateSkater ? skater : zone;
    // Switched off before the first frame, so no contact can have formed that the later activation
    // would merely resume.
    late->SetActive(false);
    Frames(3);
    EXPECT_TRUE(log.empty());

    late->SetActive(true);
    // FrameCount still names the last finished frame here. On the first pass three frames have
    // run, so the enters are due in frame 4; on the second pass nine have run, so they are due in
    // frame 10.
    const uint64_t next = Time::FrameCount() + 1;
    // Three frames rather than one, to show that a lasting overlap adds no further enter lines.
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(next) + " Skater enter Zone",
                                             std::to_string(next) + " Zone enter Skater"}));
    // The next pass builds another pair in the same place, and leftovers would overlap it and add
    // lines to the log.
    DestroyImmediate(skater);
    DestroyImmediate(zone);
  }
}

// One way to end a contact. Rows with comesBack = false leave restore empty, and calling an empty
// std::function throws, so the flag has to be checked first.
struct EndCase {
  const char* name;
  std::function<void(GameObject& skater, GameObject& zone)> end;
  bool comesBack;  // switching it back on makes a fresh contact
  std::function<void(GameObject& skater, GameObject& zone)> restore;
};

class ContactEndTest : public TriggerContactTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ContactEndTest, EndsTheContactWithoutAnExit) {
  SkaterInZone();
  Frames(2);
  // One enter line for each side, but a single contact for the pair. Both are asserted, since the
  // checks below mean nothing if the contact never began.
  ASSERT_EQ(log.size(), 2u);
  ASSERT_EQ(world->ContactCount(), 1u);

  GetParam().end(*skater, *zone);
  Frames(3);
  // The size is still 2, so neither side heard an exit, although the world has dropped the pair.
  EXPECT_EQ(log.size(), 2u) << log.back();
  EXPECT_EQ(world->ContactCount(), 0u);

  if (!GetParam().comesBack) return;
  GetParam().restore(*skater, *zone);
  Frames(2);
  // The second enter follows the first with no exit between them, because the restored side starts
  // a new contact.
  EXPECT_EQ(Lines("Skater"), (std::vector<std::string>{"Skater enter Zone", "Skater enter Zone"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ContactEndTest,
    ::testing::Values(
        EndCase{"DeactivateSkater", [](GameObject& s, GameObject&) { s.SetActive(false); }, true,
                [](GameObject& s, GameObject&) { s.SetActive(true); }},
        EndCase{"DeactivateZone", [](GameObject&, GameObject& z) { z.SetActive(false); }, true,
                [](GameObject&, GameObject& z) { z.SetActive(true); }},
        EndCase{"DisableZoneCollider",
                [](GameObject&, GameObject& z) { z.GetComponent<Collider>()->SetEnabled(false); },
                true,
                [](GameObject&, GameObject& z) { z.GetComponent<Collider>()->SetEnabled(true); }},
        EndCase{"DestroySkater", [](GameObject& s, GameObject&) { Destroy(&s); }, false, {}},
        EndCase{
            "DestroyZoneNow", [](GameObject&, GameObject& z) { DestroyImmediate(&z); }, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// One contact is heard in two places: by the sensor that owns the trigger and by the object
// holding the body. The expected log has just these two lines, so neither the sensor overlapping
// its own body's capsule nor the two solid shapes touching may add one.
TEST_F(TriggerContactTest, ReachesTheBodyHolderAndCarriesTheOtherTag) {
  // The trigger sits on a child of the body, as a skater's sensor would.
  GameObject* holder = Make("Skater", {0.0f, 0.0f, 0.0f});
  holder->SetTag("Player");
  holder->AddComponent<Rigidbody>()->isKinematic = true;
  holder->AddComponent<ContactRecorder>(&log);
  // The skater's own body shape overlaps its sensor and must not count.
  holder->AddComponent<CapsuleCollider>()->height = 3.0f;
  GameObject* sensor = Make("Sensor", {0.0f, 1.0f, 0.0f}, holder);
  auto* sphere = sensor->AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  sensor->AddComponent<ContactRecorder>(&log);

  GameObject* finish = Make("Finish", {0.0f, 1.5f, 0.0f});
  finish->SetTag("Finish");
  finish->AddComponent<BoxCollider>();  // solid: the sensor is the trigger
  std::vector<std::string> tags;
  sphere->OnTriggerEnterAsObservable().Subscribe(
      [&](const Ref<Collider>& other) { tags.push_back(other->gameObject()->Tag()); });
  finish->GetComponent<Collider>()->OnTriggerEnterAsObservable().Subscribe(
      [&](const Ref<Collider>& other) {
        // The stream passes the sensor's own collider, not the body holder. Only the holder is
        // tagged "Player", so the expected answer is "from a child".
        tags.push_back(other->CompareTag("Player") ? "from the player" : "from a child");
      });

  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"1 Sensor enter Finish", "1 Skater enter Finish"}));
  EXPECT_EQ(tags, (std::vector<std::string>{"Finish", "from a child"}));
  // The sensor has no Rigidbody itself, so the lookup has to reach its parent's.
  EXPECT_EQ(sphere->AttachedRigidbody(), holder->GetComponent<Rigidbody>());
}

TEST_F(TriggerContactTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
  struct Failing : Component {
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("no such obstacle"); }
  };
  SkaterInZone();
  // Zone now holds a recorder, this component and then a second recorder. Two "Zone enter" lines
  // therefore show that receivers on both sides of the throw ran.
  zone->AddComponent<Failing>();
  // Moved after the recorder so that the failure sits between two receivers.
  zone->AddComponent<ContactRecorder>(&log);
  LogCapture capture;
  Frames(2);
  EXPECT_TRUE(
      capture.Contains(LogLevel::Error, "Zone (Failing): OnTriggerEnter failed: no such obstacle"))
      << (capture.Lines().empty() ? "" : capture.Lines().front().Text());
  EXPECT_EQ(Lines("Zone enter"),
            (std::vector<std::string>{"Zone enter Skater", "Zone enter Skater"}));
  EXPECT_EQ(Lines("Skater enter"), (std::vector<std::string>{"Skater enter Zone"}));
}

TEST_F(TriggerContactTest, AHandlerThatDestroysTheOtherSideEndsTheDelivery) {
  struct Collect : Component {
    // Removes the other object in the middle of the delivery, while its own receivers are still
    // waiting for the callback.
    void OnTriggerEnter(Collider& other) override { DestroyImmediate(other.gameObject()); }
  };
  SkaterInZone();
  // The moving side hears first, so the zone is gone before its own components hear.
  skater->AddComponent<Collect>();
  Frames(3);
  EXPECT_EQ(world->ContactCount(), 0u);
  EXPECT_EQ(scene().Find("Zone"), nullptr);
  // The skater's recorder was added before Collect, so it hears the contact first. No exit
  // follows, as the contact ended by destruction.
  EXPECT_EQ(Lines("Skater"), (std::vector<std::string>{"Skater enter Zone"}));
  EXPECT_TRUE(Lines("Zone").empty());
}

TEST_F(TriggerContactTest, ContactStreamsCarryTheOtherColliderAndEndWithTheirCollider) {
  SkaterInZone();
  skater->SetTag("Player");
  auto* collider = zone->GetComponent<Collider>();
  std::vector<std::string> heard;
  // The returned subscription is dropped, yet the handler is expected to hear the enter, so
  // letting go of the handle does not unsubscribe.
  collider->OnTriggerEnterAsObservable()
      .Where([](const Ref<Collider>& other) { return other->CompareTag("Player"); })
      .Subscribe([&](const Ref<Collider>& other) {
        heard.push_back("enter " + other->gameObject()->Name());
      });
  collider->OnTriggerEnterAsObservable().Subscribe(
      [](const Ref<Collider>&) { throw std::runtime_error("stage not ready"); });
  // Kept so that the end of the test can see whether destroying the collider closed the
  // subscription.
  rx::Subscription exits = collider->OnTriggerExitAsObservable().Subscribe(
      [&](const Ref<Collider>& other) { heard.push_back("exit " + other->gameObject()->Name()); });

  LogCapture capture;
  Frames(2);
  // Moves the skater well clear of the zone at x = 0.5, so this contact ends by separation and
  // does send an exit.
  skater->transform()->SetPosition({5.0f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"enter Skater", "exit Skater"}));
  EXPECT_TRUE(capture.Contains(
      LogLevel::Error, "Zone (BoxCollider): OnTriggerEnter stream failed: stage not ready"));

  DestroyImmediate(zone);
  EXPECT_TRUE(exits.IsDisposed());
}

TEST_F(TriggerContactTest, IgnoredLayersMakeNoContacts) {
  SkaterInZone();
  skater->SetLayer(8);
  zone->SetLayer(9);
  // Set as (9, 8) and read back as (8, 9): the order of the layers makes no difference. Layer 32
  // is out of range and is refused with false.
  ASSERT_TRUE(world->IgnoreLayerCollision(9, 8));
  EXPECT_TRUE(world->GetIgnoreLayerCollision(8, 9));
  EXPECT_FALSE(world->IgnoreLayerCollision(8, 32));
  Frames(2);
  EXPECT_TRUE(log.empty());

  world->IgnoreLayerCollision(8, 9, false);
  // Neither object has moved, so lifting the rule is enough for the existing overlap to enter in
  // the next step.
  Frames(1);
  EXPECT_EQ(Lines("Skater"), (std::vector<std::string>{"Skater enter Zone"}));
}

TEST_F(TriggerContactTest, ASceneSwitchLeavesNothingBehind) {
  SkaterInZone();
  GameObject* kept = Make("Kept", {0.0f, 0.0f, 0.0f});
  // Overlaps the skater at the same spot, so the surviving object takes part in a live contact
  // when the scene changes.
  kept->AddComponent<SphereCollider>()->isTrigger = true;
  kept->AddComponent<Rigidbody>()->isKinematic = true;
  DontDestroyOnLoad(kept);
  Frames(2);
  ASSERT_GT(world->ContactCount(), 0u);

  engine.SetActiveScene(std::make_unique<Scene>("Next"));
  // Checked before another frame runs: the switch itself must remove the old scene's shapes,
  // bodies and contacts, leaving only Kept's collider and body.
  EXPECT_EQ(world->ColliderCount(), 1u);
  EXPECT_EQ(world->BodyCount(), 1u);
  EXPECT_EQ(world->ContactCount(), 0u);
  Frames(2);
  EXPECT_EQ(world->ContactCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
