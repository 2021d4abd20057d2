/*
 * Checks how a camera rig follows, looks at, zooms for, transitions to and shakes around its
 * target. Typically a test sets the rig up through its setters, hands it a target placed in the
 * scene, steps the engine by whole frames and reads the camera's transform or field of view.
 * Settings have to be in place before the frame that is to use them. Expected values are worked
 * out by hand from the fixed frame length of 0.05 s. Two tests run a table of cases through one
 * rig, so each row sets again what the row before changed.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/camera/CameraManager.h"
#include "game/camera/support/CameraWorld.h"
#include "game/core/Comfort.h"

namespace {

using cameratest::AngleBetween;
using cameratest::kFrame;

// Compares axis by axis, so a failure shows which coordinate is off. A tolerance of 0 demands
// exact equality, which the tests use where the camera must not have been moved at all.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// GoogleTest builds a new fixture for each test, so the engine, the clock and the rig start
// afresh; only static state outlives a test.
class CameraManagerTest : public cameratest::CameraWorld {};

// One way of setting up the smoothing, with the share of the remaining gap that a single frame
// should then close.
struct FollowCase {
  const char* name;
  bool usePosLerp;
  bool useRotLerp;
  bool lockRotation;
  // Used for position and rotation alike. Times the frame length it gives the share closed per
  // frame, capped at 1: 2 * 0.05 = 0.1, while 100 * 0.05 = 5 becomes 1 and the camera lands on the
  // goal at once.
  float stiffness;
  // Share of the gap to the goal the camera closes in one frame, in position and rotation.
  float closed;
  float turned;
};

// Steps a hand-written model of the smoothing beside the rig and compares the two after each of
// three frames, so that an error in the share shows up as it compounds.
TEST_F(CameraManagerTest, FollowsFromTheOffsetInTheTargetsFrameClosingItsStiffnessShare) {
  const std::vector<FollowCase> table = {
      {"Smoothed", true, true, false, 2.0f, 2.0f * kFrame, 2.0f * kFrame},
      {"StiffEnoughToBeRigid", true, true, false, 100.0f, 1.0f, 1.0f},
      {"SmoothingOff", false, false, false, 2.0f, 1.0f, 1.0f},
      {"RotationLocked", true, false, true, 2.0f, 2.0f * kFrame, 0.0f},
  };
  // Facing +x, so the offset's "behind" is -x.
  engine::Transform* skater = MakeTarget("Skater", {3.0f, 1.0f, 10.0f}, {0.0f, 90.0f, 0.0f});
  // The offset (0, 2, -4) turned by 90 degrees becomes (-4, 2, 0); added to the target at (3, 1,
  // 10) that makes (-1, 3, 10).
  const glm::vec3 goal(-1.0f, 3.0f, 10.0f);
  for (const FollowCase& row : table) {
    SCOPED_TRACE(row.name);
    // Every row starts from the origin and the identity rotation, as the model below does;
    // otherwise the pose left by the previous row would carry over.
    cam().SetPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    rig->SetOffset({0.0f, 2.0f, -4.0f});
    rig->SetUsePosLerp(row.usePosLerp);
    rig->SetUseRotLerp(row.useRotLerp);
    // The locked row also has rotation smoothing off, which without the lock would snap the camera
    // round. Its expected share of 0 shows that the lock wins.
    rig->SetLockRotation(row.lockRotation);
    rig->SetPositionLerpStiffness(row.stiffness);
    rig->SetRotationLerpStiffness(row.stiffness);
    rig->SetTarget(skater);

    glm::vec3 expected(0.0f);
    glm::quat expectedRotation(1.0f, 0.0f, 0.0f, 0.0f);
    for (int frame = 0; frame < 3; ++frame) {
      Frames(1);
      // With a share of 0.1, z goes 1.0, 1.9, 2.71 on its way to 10: each frame takes a tenth of
      // what is left, not a tenth of the whole.
      expected += (goal - expected) * row.closed;
      // A normalised linear blend of the two quaternions, close enough to the rig's own turn to
      // agree within 0.01 degrees.
      expectedRotation =
          glm::normalize(expectedRotation * (1.0f - row.turned) + skater->rotation() * row.turned);
      ExpectNear(cam().position(), expected);
      EXPECT_LT(AngleBetween(cam().rotation(), expectedRotation), 0.01f);
    }
  }
}

TEST_F(CameraManagerTest, JumpsToANewTargetInOneFrameWithSmoothingOffThenFollowsSmoothly) {
  // What a new skater's spawn does: smoothing off for the first frame, on from the next.
  engine::Transform* anchor = MakeTarget("Anchor", {0.0f, 4.0f, -6.0f}, {20.0f, 0.0f, 0.0f});
  cam().SetPosition({50.0f, 0.0f, 50.0f});
  rig->SetUsePosLerp(false);
  rig->SetUseRotLerp(false);
  rig->SetTarget(anchor);
  Frames(1);
  ExpectNear(cam().position(), anchor->position());
  EXPECT_LT(AngleBetween(cam().rotation(), anchor->rotation()), 0.01f);

  // This frame runs with the camera already at the goal, so switching smoothing on must not
  // disturb it, and both arrival flags must hold.
  rig->SetUsePosLerp(true);
  rig->SetUseRotLerp(true);
  Frames(1);
  EXPECT_TRUE(rig->IsOnTarget());
  EXPECT_TRUE(rig->IsLookingAtTarget());
  anchor->SetPosition(anchor->position() + glm::vec3(0.0f, 0.0f, 10.0f));
  Frames(1);
  // The anchor has moved on by 10 units and one frame closes a tenth of that, so z goes from -6 to
  // -5. The 9 units left are why the camera no longer counts as on target.
  ExpectNear(cam().position(), {0.0f, 4.0f, -6.0f + 10.0f * 2.0f * kFrame});
  EXPECT_FALSE(rig->IsOnTarget());
}

TEST_F(CameraManagerTest, WithoutATargetNothingMovesAndNoFlagChanges) {
  cam().SetPosition({1.0f, 2.0f, 3.0f});
  // Both modes would turn or zoom the camera if there were a target, so leaving them on shows that
  // the missing target alone stops them.
  rig->SetLookAtMode(true);
  rig->SetDynamicFov(true);
  Frames(5);
  ExpectNear(cam().position(), {1.0f, 2.0f, 3.0f}, 0.0f);
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 60.0f);
  EXPECT_FALSE(rig->IsOnTarget());
  EXPECT_FALSE(rig->IsLookingAtTarget());
  EXPECT_EQ(rig->DistanceFromTarget(), 0.0f);
}

TEST_F(CameraManagerTest, LookAtModeOnlyTurnsTowardsTheTarget) {
  engine::Transform* skater = MakeTarget("Skater", {10.0f, 0.0f, 10.0f});
  cam().SetPosition({0.0f, 5.0f, 0.0f});
  rig->SetLookAtMode(true);
  rig->SetLookAtLerpStiffness(4.0f);
  rig->SetTarget(skater);
  // The goal rotation can be computed once because in this mode the camera stays put and the
  // target does not move.
  const glm::quat facing = engine::LookRotation(skater->position() - cam().position());
  float gap = AngleBetween(cam().rotation(), facing);
  for (int frame = 0; frame < 4; ++frame) {
    Frames(1);
    // 4 * 0.05 = 0.2 of the angle is closed per frame, so 80% remains after one frame and about
    // 41% after four.
    gap *= 1.0f - 4.0f * kFrame;
    EXPECT_NEAR(AngleBetween(cam().rotation(), facing), gap, 0.01f);
    ExpectNear(cam().position(), {0.0f, 5.0f, 0.0f}, 0.0f);
  }
  // The camera is (10, -5, 10) away from the target: the root of 100 + 25 + 100 is 15.
  EXPECT_FLOAT_EQ(rig->DistanceFromTarget(), 15.0f);
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 60.0f) << "dynamic field of view is off";
}

// One zoom setup and the field of view expected after each successive frame.
struct FovCase {
  const char* name;
  float multiplier;  // with the target 10 units away and 60 degrees to start from
  // Degrees per frame, not per second: a step of 2 moves the view from 60 to 58 in one frame of
  // 0.05 s.
  float step;
  float minFov;
  float maxFov;
  std::vector<float> frames;
};

// A step that would pass a limit is cut to it: 58 - 2 gives 57 with the minimum at 57, and 62 + 2
// gives 63 with the maximum at 63. In the last row 56 still steps down to 54 and 54 steps back up,
// so the view never settles.
TEST_F(CameraManagerTest, DynamicFieldOfViewStepsTowardsTheDistanceAndStaysInItsClamp) {
  const std::vector<FovCase> table = {
      {"Narrows", 1.0f, 2.0f, 20.0f, 90.0f, {58.0f, 56.0f, 54.0f}},
      {"HeldAtTheMinimum", 1.0f, 2.0f, 57.0f, 90.0f, {58.0f, 57.0f, 57.0f}},
      {"WidensToTheMaximum", -1.0f, 2.0f, 20.0f, 63.0f, {62.0f, 63.0f, 63.0f}},
      // At the desired value it keeps stepping across it.
      {"HuntsAboutTheGoal", 0.4f, 2.0f, 20.0f, 90.0f, {58.0f, 56.0f, 54.0f, 56.0f}},
  };
  engine::Transform* skater = MakeTarget("Skater", {0.0f, 0.0f, 10.0f});
  for (const FovCase& row : table) {
    SCOPED_TRACE(row.name);
    // Back to 60 before the target is set, since the expected frames of each row count from there.
    camera->SetFieldOfView(60.0f);
    rig->SetLookAtMode(true);
    rig->SetDynamicFov(true);
    rig->SetFOVDistanceMultiplier(row.multiplier);
    rig->fovChangeSpeed = row.step;
    rig->minFov = row.minFov;
    rig->maxFov = row.maxFov;
    rig->SetTarget(skater);
    for (float expected : row.frames) {
      Frames(1);
      EXPECT_FLOAT_EQ(camera->FieldOfView(), expected);
    }
  }
}

// Follows one transition through its stages: halfway, finished, held on a moving target, then
// released to ordinary smoothing.
TEST_F(CameraManagerTest, ATimedTransitionMovesByElapsedTimeThenHoldsTheGoalRigidly) {
  engine::Transform* skater = MakeTarget("Skater", {10.0f, 0.0f, 20.0f}, {0.0f, 90.0f, 0.0f});
  rig->SetTarget(skater, 2.0f);
  EXPECT_TRUE(rig->UseTransitionLerp());
  EXPECT_EQ(rig->LerpStart(), &cam());

  // Each frame moves by the time elapsed before it: 1 s in, after frame 21, it is halfway.
  Frames(21);
  ExpectNear(cam().position(), {5.0f, 0.0f, 10.0f});
  EXPECT_LT(AngleBetween(cam().rotation(), engine::EulerToQuat({0.0f, 45.0f, 0.0f})), 0.01f);
  EXPECT_FALSE(rig->IsLerpDone());

  // After 41 frames the time counted is 40 * 0.05 = 2 s, the full duration.
  Frames(20);
  ExpectNear(cam().position(), skater->position());
  EXPECT_TRUE(rig->IsLerpDone());
  EXPECT_FLOAT_EQ(rig->LerpElapsed(), 2.0f);

  Frames(10);
  // The target jumps after the transition is over, and a single frame brings the camera all the
  // way: while the transition mode stays on, no smoothing applies.
  skater->SetPosition({-5.0f, 1.0f, 30.0f});
  Frames(1);
  ExpectNear(cam().position(), skater->position());

  rig->SetUseTransitionLerp(false);
  skater->SetPosition({-5.0f, 1.0f, 40.0f});
  Frames(1);
  // With the mode off, the usual share of 0.1 is back, so a 10-unit jump moves the camera by 1,
  // from 30 to 31.
  ExpectNear(cam().position(), {-5.0f, 1.0f, 30.0f + 10.0f * 2.0f * kFrame});
}

TEST_F(CameraManagerTest, AShakeStaysWithinItsAmountAndRestsWhereItBegan) {
  const glm::vec3 rest(1.0f, 2.0f, 3.0f);
  cam().SetLocalPosition(rest);
  rig->Shake(0.5f, 0.3f);
  float furthest = 0.0f;
  // The small margin keeps rounding in the summed clock from adding one more pass at the very end
  // of the shake.
  while (engine::Time::GameTime() < 0.5 - 1e-6) {
    furthest = std::max(furthest, glm::distance(cam().localPosition(), rest));
    EXPECT_LE(glm::distance(cam().localPosition(), rest), 0.3f + 1e-5f);
    Frames(1);
  }
  // Without this the test would also pass if the camera never shook.
  EXPECT_GT(furthest, 0.0f);
  Frames(1);
  ExpectNear(cam().localPosition(), rest, 0.0f);

  // A shake cut short by another leaves the camera where it was thrown; the new one rests there.
  rig->Shake(1.0f, 0.3f);
  Frames(2);
  const glm::vec3 thrown = cam().localPosition();
  ASSERT_NE(thrown, rest);
  rig->Shake(0.1f, 0.2f);
  // Four frames last 0.2 s, twice the length of the new shake, so it has ended and put the camera
  // back.
  Frames(4);
  ExpectNear(cam().localPosition(), thrown, 0.0f);
}

TEST_F(CameraManagerTest, ReducedMotionKeepsTheCameraStillThroughAShake) {
  // A static flag shared by the whole test process, so it has to be cleared at the end. The checks
  // in between are EXPECTs, which carry on after a failure and so still reach the reset.
  Comfort::reducedMotion = true;
  const glm::vec3 rest(1.0f, 2.0f, 3.0f);
  cam().SetLocalPosition(rest);
  rig->Shake(0.5f, 0.3f);
  for (int frame = 0; frame < 10; ++frame) {
    Frames(1);
    ExpectNear(cam().localPosition(), rest, 0.0f);
  }
  Comfort::reducedMotion = false;
}

TEST_F(CameraManagerTest, InstanceIsTheLatestManagerAndNoneOnceItIsGone) {
  EXPECT_EQ(CameraManager::Instance(), rig);
  EXPECT_EQ(rig->Cam(), camera);
  engine::GameObject* other = scene().CreateGameObject("Second Camera");
  auto* second = other->AddComponent<CameraManager>();
  EXPECT_EQ(CameraManager::Instance(), second);
  // The second object was given no Camera component, so its manager has none to report.
  EXPECT_EQ(second->Cam(), nullptr);
  // From here on the fixture's rig and camera point at destroyed objects and must not be used.
  engine::DestroyImmediate(cameraObject);
  EXPECT_EQ(CameraManager::Instance(), second) << "an older manager leaves the newer one be";
  engine::DestroyImmediate(other);
  EXPECT_EQ(CameraManager::Instance(), nullptr);
}

// The pivot takes over the camera's world position and the camera's local position becomes zero,
// so inserting the parent does not shift the picture.
TEST_F(CameraManagerTest, TheRigPutsTheCameraUnderAPivotWhereItStood) {
  cam().SetPosition({2.0f, 3.0f, 4.0f});
  rig->SetUpCamRig();
  EXPECT_TRUE(rig->RigIsSetUp());
  ASSERT_NE(cam().parent(), nullptr);
  EXPECT_EQ(cam().parent()->gameObject()->Name(), "CameraPivot");
  ExpectNear(cam().parent()->position(), {2.0f, 3.0f, 4.0f}, 0.0f);
  ExpectNear(cam().localPosition(), glm::vec3(0.0f), 0.0f);
}

}  // namespace
