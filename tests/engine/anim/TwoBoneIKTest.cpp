#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/TwoBoneIK.h"
#include "engine/anim/support/AnimFixture.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The fixture's left arm (shoulder 0.3 to the elbow, 0.25 to the hand) under a skater turned and
// moved, with a chain on it and a target and a hint object in the scene.
class TwoBoneIKTest : public AnimFixture {
 protected:
  TwoBoneIKTest() {
    skater->transform()->SetPosition({2.0f, 0.0f, -1.0f});
    skater->transform()->SetLocalEulerAngles({0.0f, 35.0f, 0.0f});
    forearm->SetLocalRotation(YawRotation(20.0f));  // a slight bend to start from
    target = scene.CreateGameObject("Target")->transform();
    hint = scene.CreateGameObject("Hint")->transform();
    chain = skater->AddComponent<TwoBoneIK>();
    chain->upper = arm;
    chain->lower = forearm;
    chain->end = hand;
    chain->target = target;
  }

  // A target at this offset from the shoulder, in world space.
  void AimAt(const glm::vec3& offset) { target->SetPosition(arm->position() + offset); }

  Transform* target = nullptr;
  Transform* hint = nullptr;
  TwoBoneIK* chain = nullptr;
};

TEST_F(TwoBoneIKTest, ReachableTargetsAreReachedWithBonesKept) {
  const glm::vec3 offsets[] = {
      {0.4f, 0.0f, 0.0f},   {0.0f, -0.5f, 0.1f}, {0.2f, 0.2f, 0.2f},
      {-0.3f, 0.1f, 0.25f}, {0.0f, 0.0f, 0.54f},  // almost straight
      {0.06f, 0.0f, 0.0f},                        // almost folded
  };
  for (const glm::vec3& offset : offsets) {
    SCOPED_TRACE(::testing::Message() << offset.x << "," << offset.y << "," << offset.z);
    AimAt(offset);
    hint->SetPosition(arm->position() + glm::vec3(0.0f, 1.0f, -1.0f));
    chain->hint = hint;
    chain->Solve();
    ExpectNear(hand->position(), target->position(), 1e-4f);
    EXPECT_NEAR(glm::distance(arm->position(), forearm->position()), 0.3f, 1e-5f);
    EXPECT_NEAR(glm::distance(forearm->position(), hand->position()), 0.25f, 1e-5f);
    // The elbow bends toward the hint's side of the line to the target.
    const glm::vec3 axis = glm::normalize(offset);
    glm::vec3 elbow = forearm->position() - arm->position();
    elbow -= glm::dot(elbow, axis) * axis;
    glm::vec3 toHint = hint->position() - arm->position();
    toHint -= glm::dot(toHint, axis) * axis;
    EXPECT_GT(glm::dot(elbow, toHint), 0.0f);
  }
}

TEST_F(TwoBoneIKTest, UnreachableTargetGivesAStraightArmPointingAtIt) {
  AimAt({1.0f, -2.0f, 0.5f});
  chain->Solve();
  const glm::vec3 direction = glm::normalize(target->position() - arm->position());
  ExpectNear(forearm->position(), arm->position() + 0.3f * direction, 1e-4f);
  ExpectNear(hand->position(), arm->position() + 0.55f * direction, 1e-4f);

  const TwoBoneIK::Solution solution =
      TwoBoneIK::SolvePositions({0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 0, 5});
  EXPECT_FALSE(solution.reached);
  ExpectNear(solution.middle, {0, 0, 1}, 1e-5f);
  ExpectNear(solution.end, {0, 0, 2}, 1e-5f);
}

TEST_F(TwoBoneIKTest, WeightMovesTheHandAlongTheLineToTheTarget) {
  const glm::vec3 animated = hand->position();
  AimAt({0.1f, -0.3f, 0.2f});
  chain->SetWeight(0.5f);
  chain->Solve();
  ExpectNear(hand->position(), 0.5f * (animated + target->position()), 1e-4f);

  // Solving again from the same pose gives the same answer, not a creep further on.
  chain->Solve();
  ExpectNear(hand->position(), 0.5f * (animated + target->position()), 1e-4f);

  // At weight 0 the arm goes back to the pose it was bent from.
  chain->SetWeight(0.0f);
  chain->Solve();
  ExpectNear(hand->position(), animated, 1e-5f);
  EXPECT_NEAR(Yaw(*forearm), 20.0f, 1e-3f);
}

TEST_F(TwoBoneIKTest, HandCanTakeTheTargetsRotation) {
  AimAt({0.2f, -0.3f, 0.1f});
  target->SetRotation(glm::angleAxis(glm::radians(70.0f), glm::normalize(glm::vec3(1, 1, 0))));
  chain->SetRotationWeight(1.0f);
  chain->Solve();
  EXPECT_NEAR(std::abs(glm::dot(hand->rotation(), target->rotation())), 1.0f, 1e-5f);
}

TEST_F(TwoBoneIKTest, TheSystemSolvesOnTopOfThisFramesAnimation) {
  // The animation swings the whole arm; the chain still puts the hand on the target each frame.
  AnimatorController& controller = NewController();
  controller.AddState("Swing", &SweepYaw("Swing", "Hips/Spine/Arm_L", -40.0f, 40.0f));
  Animator& animator = AddAnimator(controller);
  AimAt({0.1f, -0.35f, 0.2f});
  for (int frame = 0; frame < 6; ++frame) {
    Step(0.125f);
    ExpectNear(hand->position(), target->position(), 1e-4f);
  }
  // The animated pose underneath is the clip's, not last frame's solution.
  chain->SetEnabled(false);
  animator.Play("Swing", 0.5f);
  Step(0.0f);
  EXPECT_NEAR(Yaw(*arm), 0.0f, 1e-3f);
  EXPECT_NEAR(Yaw(*forearm), 20.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
