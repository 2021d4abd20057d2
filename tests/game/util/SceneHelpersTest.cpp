/*
 * Runs the scene helper components in a headless engine and checks what they do over time. The
 * shared fixture gives frames of a fixed length, a way to make named objects and a way to advance
 * game time, so waits and turns come out the same on each run. Tests usually add a component, set
 * its fields and only then run frames, since the helpers act during the frames. The last fixture
 * builds two small skeletons on top of this for moving a garment's skin onto a character's bones.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/setup/StandardSystems.h"
#include "engine/ui/PointerHandlers.h"
#include "game/util/AnimStartOffset.h"
#include "game/util/DisableTimed.h"
#include "game/util/FaceCamera.h"
#include "game/util/FixedTransform.h"
#include "game/util/MeshSwitcher.h"
#include "game/util/OnDisabled.h"
#include "game/util/OnEnabled.h"
#include "game/util/PointerListener.h"
#include "game/util/RandomPositionRange.h"
#include "game/util/Rotator.h"
#include "game/util/SkinBonesAssignment.h"
#include "game/util/TimingMiniGame.h"
#include "game/util/ToggleAction.h"

namespace {

using namespace QuillLibrary;

constexpr float kFrame = 0.05f;

// Compares component by component, so a failure shows which axis is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A headless engine with the standard systems whose frames last exactly kFrame.
class SceneHelpersTest : public ::testing::Test {
 protected:
  SceneHelpersTest() : engine(engine::EngineOptions{kFrame, 7}) {
    engine::AddStandardSystems(engine, {.headless = true});
  }
  engine::GameObject* Make(const std::string& name, const glm::vec3& position = glm::vec3(0.0f),
                           engine::GameObject* parent = nullptr) {
    engine::GameObject* made = engine.ActiveScene()->CreateGameObject(name, parent);
    made->transform()->SetPosition(position);
    return made;
  }
  // Runs frames until `seconds` of game time have passed from now.
  void RunFor(double seconds) {
    // Adding up steps of 0.05 can end a hair below the target. The small margin keeps that
    // rounding from costing one more frame: RunFor(0.25) is meant to be five frames, not six.
    const double until = engine::Time::GameTime() + seconds - 1e-6;
    while (engine::Time::GameTime() < until)
      engine.Frame();
  }
  double Now() const { return engine::Time::GameTime(); }

  engine::Engine engine;
};

TEST_F(SceneHelpersTest, ARotatorTurnsAboutItsOwnAxesOrTheWorlds) {
  struct Case {
    engine::Space space;
    glm::vec3 forward;
    glm::vec3 up;
  };
  // Facing +x and pitching 90 degrees in a second.
  const std::vector<Case> table = {
      {engine::Space::Self, {0, -1, 0}, {1, 0, 0}},
      {engine::Space::World, {1, 0, 0}, {0, 0, 1}},
  };
  // After the yaw of 90 degrees the object's own x axis points along the world's -z. Pitching
  // about that axis takes forward from +x to straight down and up from +y to +x. Pitching about
  // the world's x axis leaves forward where it is, as it lies on the axis, and takes up from +y to
  // +z.
  for (const Case& row : table) {
    engine::GameObject* wheel = Make("Wheel");
    wheel->transform()->SetEulerAngles({0, 90, 0});
    auto* rotator = wheel->AddComponent<Rotator>();
    rotator->SetRotationSpeed({90, 0, 0});
    rotator->SetRotationSpace(row.space);
    RunFor(1.0);
    // The tolerance is wider than the default because the quarter turn is built up from many small
    // ones.
    ExpectNear(wheel->transform()->Forward(), row.forward, 1e-3f);
    ExpectNear(wheel->transform()->Up(), row.up, 1e-3f);
    engine::DestroyImmediate(wheel);
  }
}

TEST_F(SceneHelpersTest, FaceCameraSetsItsTurnThenKeepsItsTargetLookingAtTheMainCamera) {
  engine::GameObject* eye = Make("Eye", {0, 2, -10});
  // The camera needs both the tag and the Camera component to serve as the main camera.
  eye->SetTag(engine::Camera::kMainCameraTag);
  eye->AddComponent<engine::Camera>();
  engine::GameObject* sign = Make("Sign", {5, 0, 0});
  engine::GameObject* label = Make("Label", {5, 1, 0}, sign);
  auto* facing = sign->AddComponent<FaceCamera>();
  facing->target = label->transform();
  engine.Frame();
  // The test sets no initialRotation, so this is the component's default turn. It goes to the
  // object that carries the component, not to the target.
  EXPECT_LT(glm::length(sign->transform()->eulerAngles() - glm::vec3(332, 141, 0)), 1e-3f);
  eye->transform()->SetPosition({-3, 4, 6});
  engine.Frame();
  // The label's position is read back instead of being written out as {5, 1, 0}, because turning
  // the sign has carried its child round with it.
  ExpectNear(label->transform()->Forward(),
             glm::normalize(glm::vec3(-3, 4, 6) - label->transform()->position()));
}

TEST_F(SceneHelpersTest, DisableTimedSwitchesOffOrDestroysAndEachEnableStartsTheWaitAgain) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "switch off");
    engine::GameObject* splash = Make("Splash");
    // Tells whether the object still exists. In the destroy round the raw pointer must not be used
    // once this has become empty.
    engine::Ref<engine::GameObject> alive(splash);
    auto* timed = splash->AddComponent<DisableTimed>();
    timed->disableAfterSeconds = 1.0f;
    timed->destroy = destroy;
    RunFor(0.6);
    splash->SetActive(false);
    splash->SetActive(true);  // the wait starts over
    // By now 0.6 + 0.9 = 1.5 seconds have passed since the first enable, more than the wait of
    // 1.0. That the object is still active shows the earlier wait was dropped. The next 0.15
    // seconds bring the second wait to 1.05, just past its end.
    RunFor(0.9);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(splash->ActiveSelf());
    RunFor(0.15);
    EXPECT_EQ(static_cast<bool>(alive), !destroy);
    if (alive) {
      EXPECT_FALSE(splash->ActiveSelf());
    }
  }
}

TEST_F(SceneHelpersTest, AnimStartOffsetEnablesTheAnimatorAfterItsRandomWait) {
  engine::GameObject* fan = Make("Fan");
  auto* animator = fan->AddComponent<engine::Animator>();
  // Switched off beforehand, so the animator can only be found enabled later if the helper did it.
  animator->SetEnabled(false);
  auto* offset = fan->AddComponent<AnimStartOffset>();
  // Equal bounds leave a random wait just one possible value, which makes the time measurable.
  offset->minSec = 0.5f;
  offset->maxSec = 0.5f;
  engine.Frame();
  const double started = Now();
  // The limit of two seconds stops the loop if the animator never comes on; the check below then
  // fails on the time.
  while (!animator->Enabled() && Now() < 2.0)
    engine.Frame();
  // The wait can only end on a frame, so the measured time may be off by one frame length.
  EXPECT_NEAR(Now() - started, 0.5, kFrame + 1e-6);
}

TEST_F(SceneHelpersTest, EnableAndDisableListenersFireAfterTheirDelayEvenWhileOff) {
  engine::GameObject* panel = Make("Panel");
  panel->SetActive(false);  // set up before it first goes live
  auto* enabled = panel->AddComponent<OnEnabled>();
  auto* disabled = panel->AddComponent<OnDisabled>();
  enabled->delayTime = 0.3f;
  disabled->delayTime = 0.3f;
  std::vector<std::string> heard;
  enabled->enable.AddListener([&] { heard.push_back("enabled"); });
  disabled->disabled.AddListener([&] { heard.push_back("disabled"); });
  panel->SetActive(true);
  // Stops at 0.25 of the 0.3 seconds, where nothing may have fired yet. The next 0.1 seconds cross
  // the end of the delay.
  RunFor(0.25);
  EXPECT_TRUE(heard.empty());
  RunFor(0.1);
  EXPECT_EQ(heard, std::vector<std::string>{"enabled"});
  // From here on the panel is inactive, yet the delay has to go on counting and the listener has
  // to fire. The one for enabling must not fire a second time.
  panel->SetActive(false);
  RunFor(0.25);
  EXPECT_EQ(heard.size(), 1u);
  RunFor(0.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"enabled", "disabled"}));
}

TEST_F(SceneHelpersTest, MeshSwitcherGivesItsRendererOneShapeAndOneTurn) {
  engine::PrimitiveSpec sphere;
  sphere.shape = engine::PrimitiveShape::Sphere;
  engine::PrimitiveSpec box;
  box.shape = engine::PrimitiveShape::Box;
  std::vector<engine::PrimitiveShape> seen;
  // Each seed is fixed, so the picks are the same on each run. With even odds, twelve picks of the
  // same shape would happen about once in 2048 tries, so seeing both is a fair demand.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    engine::Random::InitState(seed);
    engine::GameObject* rock = Make("Rock");
    auto* renderer = rock->AddComponent<engine::MeshRenderer>();
    auto* switcher = rock->AddComponent<MeshSwitcher>();
    switcher->meshes = {sphere, box};
    switcher->useRandomRot = true;
    // A list with one turn makes the random choice certain: a yaw of 90 degrees, which points
    // forward along +x.
    switcher->randomRotations = {{0, 90, 0}};
    engine.Frame();
    seen.push_back(renderer->primitive.shape);
    ExpectNear(rock->transform()->Forward(), {1, 0, 0});
    engine::DestroyImmediate(rock);
  }
  EXPECT_NE(std::count(seen.begin(), seen.end(), engine::PrimitiveShape::Sphere), 0);
  EXPECT_NE(std::count(seen.begin(), seen.end(), engine::PrimitiveShape::Box), 0);
}

TEST_F(SceneHelpersTest, FixedTransformPinsEachPartInItsPhaseAndNeverForNone) {
  using UpdateType = FixedTransform::UpdateType;
  for (const UpdateType phase :
       {UpdateType::None, UpdateType::PhysicsStep, UpdateType::Frame, UpdateType::AfterFrame}) {
    SCOPED_TRACE(static_cast<int>(phase));
    engine::GameObject* parent = Make("Parent");
    // The pinned scale counts as a scale in the world. Under a parent scaled by 2, a world scale
    // of 1 needs a local scale of 0.5, which is what the check below expects.
    parent->transform()->SetLocalScale(glm::vec3(2.0f));
    engine::GameObject* shadow = Make("Shadow", glm::vec3(0.0f), parent);
    auto* fixed = shadow->AddComponent<FixedTransform>();
    fixed->fixedPosition = {phase, {1, 0, 1}};
    fixed->fixedRotation = {phase, {0, 90, 0}};
    fixed->fixedScale = {phase, {1, 1, 1}};
    // The parent is moved and tilted after the pins are set, so the child would be carried along
    // unless the component puts it back.
    parent->transform()->SetPosition({5, 5, 5});
    parent->transform()->SetEulerAngles({30, 0, 0});
    engine.RunFrames(2);  // physics steps begin in the frame after the first
    // Without a phase the child simply follows its parent to {5, 5, 5} and keeps its local scale
    // of 1.
    if (phase == UpdateType::None) {
      ExpectNear(shadow->transform()->position(), {5, 5, 5});
      ExpectNear(shadow->transform()->localScale(), glm::vec3(1.0f));
    } else {
      ExpectNear(shadow->transform()->position(), {1, 0, 1});
      ExpectNear(shadow->transform()->Forward(), {1, 0, 0});
      ExpectNear(shadow->transform()->localScale(), glm::vec3(0.5f));
    }
    engine::DestroyImmediate(parent);
  }
}

TEST_F(SceneHelpersTest, FixedTransformOnlyActsInTheNamedPhase) {
  // A mover that shifts the pinned object after every frame update: only a pin applied after
  // all updates still holds when the frame ends.
  struct LateShift : engine::Component {
    void OnUpdate() override { transform()->SetPosition({9, 9, 9}); }
  };
  using UpdateType = FixedTransform::UpdateType;
  for (const auto& [phase, holds] : std::vector<std::pair<UpdateType, bool>>{
           {UpdateType::PhysicsStep, false}, {UpdateType::AfterFrame, true}}) {
    engine::GameObject* pinned = Make("Pinned");
    pinned->AddComponent<LateShift>();
    pinned->AddComponent<FixedTransform>()->fixedPosition = {phase, {1, 2, 3}};
    engine.Frame();
    // Compared with the expected outcome in both directions: a pin in the earlier phase must lose
    // to the mover, and the one after the frame must win.
    EXPECT_EQ(pinned->transform()->position() == glm::vec3(1, 2, 3), holds);
    engine::DestroyImmediate(pinned);
  }
}

TEST_F(SceneHelpersTest, ToggleActionAlternatesItsListeners) {
  auto* toggle = Make("Toggle")->AddComponent<ToggleAction>();
  std::vector<std::string> heard;
  toggle->onEvents.AddListener([&] { heard.push_back("on"); });
  toggle->offEvents.AddListener([&] { heard.push_back("off"); });
  // The flag names the action that comes next, not the present state. With true, the first call
  // fires the on listeners and the second the off listeners.
  toggle->toggleOn = true;
  toggle->CallNextToggleableAction();
  toggle->CallNextToggleableAction();
  EXPECT_EQ(heard, (std::vector<std::string>{"on", "off"}));

  heard.clear();
  toggle->CallOffActionIfOn();  // the next call would turn it on: it is off already
  EXPECT_TRUE(heard.empty());
  // After this call the toggle counts as being on. CallOffActionIfOn() therefore fires the off
  // listeners, and the following toggle call fires the on listeners.
  toggle->SetNextState(true);
  toggle->CallOffActionIfOn();
  toggle->CallNextToggleableAction();
  EXPECT_EQ(heard, (std::vector<std::string>{"off", "on"}));
}

TEST_F(SceneHelpersTest, PointerListenerReportsPressesOnlyFromAnInteractableButton) {
  struct Case {
    const char* name;
    bool interactable;
    std::vector<std::string> steps;  // down, up, exit
    std::vector<std::string> heard;
  };
  // A release also reports an exit, after the up. Sliding off reports the exit at once, and the
  // later release is then silent. A pad that is not interactable reports neither down nor up, but
  // its release still reports the exit. An exit with no press before it reports nothing.
  const std::vector<Case> table = {
      {"PressAndRelease", true, {"down", "up"}, {"down", "up", "exit"}},
      {"PressAndSlideOff", true, {"down", "exit", "up"}, {"down", "exit"}},
      {"NotInteractable", false, {"down", "up"}, {"exit"}},
      {"ExitWithoutPress", true, {"exit"}, {}},
  };
  for (const Case& row : table) {
    SCOPED_TRACE(row.name);
    engine::GameObject* pad = Make("Pad");
    auto* listener = pad->AddComponent<PointerListener>();
    listener->SetInteractable(row.interactable);
    std::vector<std::string> heard;
    listener->onPointerDown.AddListener([&] { heard.push_back("down"); });
    listener->onPointerUp.AddListener([&] { heard.push_back("up"); });
    listener->onPointerExit.AddListener([&] { heard.push_back("exit"); });
    engine::ui::PointerEventData event;
    // The pointer enters before any step, as it would have to before a real press.
    listener->OnPointerEnter(event);
    for (const std::string& step : row.steps) {
      if (step == "down") {
        listener->OnPointerDown(event);
        EXPECT_EQ(listener->IsPressed(), row.interactable) << "the button's own handling ran";
      } else if (step == "up") {
        listener->OnPointerUp(event);
        EXPECT_FALSE(listener->IsPressed());
      } else {
        listener->OnPointerExit(event);
      }
    }
    EXPECT_EQ(heard, row.heard);
    engine::DestroyImmediate(pad);
  }
}

TEST_F(SceneHelpersTest, RandomPositionsFallInTheBoxOrTheDiscOfTheObject) {
  engine::GameObject* area = Make("Area", {10, 1, -4});
  // With a yaw of 90 degrees the object's right and forward no longer match the world's x and z,
  // so an area laid out along the world axes would break the bounds below.
  area->transform()->SetEulerAngles({0, 90, 0});
  area->transform()->SetLocalScale({2, 1, 3});
  auto* range = area->AddComponent<RandomPositionRange>();
  // The radius follows the scale; here it equals 3, the larger of the x and z scales.
  EXPECT_FLOAT_EQ(range->Radius(), 3.0f);
  for (const bool box : {true, false}) {
    range->useBox = box;
    glm::vec3 reach(0.0f);
    for (int i = 0; i < 200; ++i) {
      const glm::vec3 point = range->GetPosition();
      EXPECT_FLOAT_EQ(point.y, 1.0f);
      // The offset from the centre is split along the object's own axes by dot products, because
      // the box is limited in those directions and not in the world's.
      const glm::vec3 local = point - area->transform()->position();
      const float along = glm::dot(local, area->transform()->Right());
      const float ahead = glm::dot(local, area->transform()->Forward());
      if (box) {
        EXPECT_LE(std::abs(along), 2.0f + 1e-4f);
        EXPECT_LE(std::abs(ahead), 3.0f + 1e-4f);
      } else {
        EXPECT_LE(glm::length(local), 3.0f + 1e-4f);
      }
      // Keeps the greatest distance reached along each axis, to show that the points fill the area
      // and do not just stay near its centre.
      reach = glm::max(reach, glm::abs(glm::vec3(along, 0.0f, ahead)));
    }
    // The box ends at 2 along this axis, so passing 1.5 is enough. The disc has a radius of 3 and
    // must get beyond 2, which shows that it is not cut to the width of the box.
    EXPECT_GT(reach.x, box ? 1.5f : 2.0f);
    EXPECT_GT(reach.z, 2.0f);
  }
}

TEST_F(SceneHelpersTest, TheTimingGaugeSwingsItsNeedleAndTellsEachNewMultiplier) {
  engine::GameObject* gauge = Make("Gauge");
  engine::GameObject* needle = Make("Needle", glm::vec3(0.0f), gauge);
  auto* game = gauge->AddComponent<TimingMiniGame>();
  game->needle = needle->transform();
  game->rotationAngle = 90.0f;
  game->sections = {{0.2f, 3.0f}, {0.6f, 2.0f}};
  std::vector<float> heard;
  game->OnValueChanged.AddListener([&](float value) { heard.push_back(value); });
  EXPECT_FLOAT_EQ(game->CurrentMult(), -1.0f) << "nothing before the start";
  game->StartGame();
  std::vector<float> centred;
  // The needle crosses its whole range of 90 degrees in one second, from -45 to +45. At 0.25
  // seconds it stands at -22.5 and at 0.5 seconds it is upright. The margin keeps rounding in the
  // clock from adding a frame past the end.
  while (Now() < 1.0 - 1e-6) {
    engine.Frame();
    const float t = static_cast<float>(Now());
    const float angle = -45.0f + 90.0f * t;
    const glm::quat expected = engine::EulerToQuat({0.0f, 0.0f, angle});
    // A quaternion and its negative describe the same rotation, so the size of the dot product is
    // compared; close to 1 means the same turn.
    EXPECT_GT(std::abs(glm::dot(needle->transform()->localRotation(), expected)), 0.99999f);
    // Only the frame at half a second comes this close to zero degrees, which is why one value is
    // expected below.
    if (std::abs(angle) < 1e-3f) centred.push_back(game->CurrentMult());
  }
  // From the left end in: the outer band, the middle band, nothing at the centre (the middle
  // band's multiplier stays), the middle band again (no news), the outer band.
  EXPECT_EQ(heard, (std::vector<float>{3.0f, 2.0f, 3.0f}));
  EXPECT_EQ(centred, std::vector<float>{2.0f});
  // Stopping returns the multiplier of the place the needle has reached, here the outer band at
  // the right end. The extra frame afterwards shows that the needle no longer moves.
  EXPECT_FLOAT_EQ(game->StopGame(), 3.0f);
  const glm::quat stopped = needle->transform()->localRotation();
  engine.Frame();
  EXPECT_EQ(needle->transform()->localRotation(), stopped);
}

// A character skeleton Root/Hips/Spine driving a jacket with its own Hips/Spine/Tail bones.
class SkinBonesTest : public SceneHelpersTest {
 protected:
  // Both skeletons have bones called Hips and Spine, but only the jacket has a Tail, so each test
  // has two bones that can be matched and one that cannot. The jacket's root bone is its Hips,
  // while the character's is Root.
  SkinBonesTest() {
    engine::GameObject* character = Make("Character");
    root = Make("Root", glm::vec3(0.0f), character);
    hips = Make("Hips", glm::vec3(0.0f), root);
    spine = Make("Spine", glm::vec3(0.0f), hips);
    base = character->AddComponent<engine::SkinnedMeshRenderer>();
    base->rootBone = root->transform();
    base->bones = {root->transform(), hips->transform(), spine->transform()};

    jacket = Make("Jacket");
    // Present so that a test can see the jacket's own animation being switched off.
    jacket->AddComponent<engine::Animator>();
    engine::GameObject* mesh = Make("JacketMesh", glm::vec3(0.0f), jacket);
    ownHips = Make("Hips", glm::vec3(0.0f), jacket);
    ownSpine = Make("Spine", glm::vec3(0.0f), ownHips);
    ownTail = Make("Tail", glm::vec3(0.0f), ownSpine);
    skin = mesh->AddComponent<engine::SkinnedMeshRenderer>();
    skin->rootBone = ownHips->transform();
    skin->bones = {ownHips->transform(), ownSpine->transform(), ownTail->transform()};
  }

  engine::GameObject* root;
  engine::GameObject* hips;
  engine::GameObject* spine;
  engine::SkinnedMeshRenderer* base;
  engine::GameObject* jacket;
  engine::GameObject* ownHips;
  engine::GameObject* ownSpine;
  engine::GameObject* ownTail;
  engine::SkinnedMeshRenderer* skin;
};

TEST_F(SkinBonesTest, BonesOfTheSameNameComeFromTheCharacterAndTheRestStay) {
  auto* assignment = jacket->AddComponent<SkinBonesAssignment>();
  assignment->baseSkinRenderer = base;
  engine::LogCapture log;
  engine.Frame();
  EXPECT_FALSE(jacket->GetComponent<engine::Animator>()->Enabled());
  // The root bone is taken from the character's renderer and not matched by name: the jacket's was
  // Hips and is now Root.
  EXPECT_EQ(skin->rootBone.Get(), root->transform());
  ASSERT_EQ(skin->bones.size(), 3u);
  EXPECT_EQ(skin->bones[0].Get(), hips->transform());
  EXPECT_EQ(skin->bones[1].Get(), spine->transform());
  // Tail has no counterpart, so the slot keeps the jacket's own bone. The list keeps its length
  // and order, as vertex weights refer to bones by their index.
  EXPECT_EQ(skin->bones[2].Get(), ownTail->transform());
  EXPECT_EQ(
      log.Texts(engine::LogLevel::Error),
      std::vector<std::string>{"Jacket (SkinBonesAssignment): Failed to find bone Tail in Hips"});
}

TEST_F(SkinBonesTest, WithoutAMeshOrAMatchingRootItLogsAndChangesNothing) {
  struct Case {
    const char* name;
    bool removeMesh;
    const char* rootName;
    const char* error;
  };
  const std::vector<Case> table = {
      {"NoMesh", true, "Hips", "Jacket (SkinBonesAssignment): SkinnedMeshRenderer not found"},
      {"NoRoot", false, "Pelvis",
       "Jacket (SkinBonesAssignment): Couldn't find a bone with the same name Pelvis"},
  };
  for (const Case& row : table) {
    SCOPED_TRACE(row.name);
    // No bone of the character is called Pelvis, so the second row fails on the name of the
    // jacket's root bone. The first row keeps Hips, which leaves the hidden mesh as the only cause
    // of its error.
    ownHips->SetName(row.rootName);
    if (row.removeMesh) skin->SetEnabled(false);
    auto* assignment = jacket->AddComponent<SkinBonesAssignment>();
    assignment->baseSkinRenderer = base;
    // A fresh capture for each row, opened before the frame in which the assignment runs, so each
    // row sees just its own message.
    engine::LogCapture log;
    if (row.removeMesh) skin->gameObject()->SetActive(false);
    engine.Frame();
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{row.error});
    EXPECT_EQ(skin->rootBone.Get(), ownHips->transform());
    EXPECT_EQ(skin->bones[0].Get(), ownHips->transform());
    // The jacket and its mesh are shared by the rows, so only the assignment is removed and the
    // renderer is switched on again for the next one.
    engine::DestroyImmediate(assignment);
    skin->gameObject()->SetActive(true);
    skin->SetEnabled(true);
  }
}

}  // namespace
