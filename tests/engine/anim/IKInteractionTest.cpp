/*
 * Checks how an IKInteraction raises and lowers the weight of a TwoBoneIK chain over time, and so
 * draws the partner's hand to a target and lets it go. StartInteraction picks the chain by its
 * effector name. From then on each engine frame moves the weight, and the tests compare it frame
 * by frame with worked values. Where the weight is full or back at zero, some also compare the
 * hand's position with the target or with the pose it had before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/anim/IKInteraction.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/anim/support/AnimFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

constexpr float kFrame = 0.125f;

// The partner's left hand going to the player's hips.
class IKInteractionTest : public AnimFixture {
 protected:
  // The shoulder is at (0.2, 1.6, 0) and the player's hips at (0.4, 1.25, 0.2), 0.45 apart, while
  // the arm reaches 0.3 + 0.25 = 0.55. Moving either must keep the distance below that, or the
  // hand cannot meet the hips as the tests demand.
  IKInteractionTest() {
    GameObject* player = scene.CreateGameObject("Player");
    player->transform()->SetPosition({0.4f, 0.0f, 0.2f});
    playerHips = scene.CreateGameObject("Hips", player)->transform();
    playerHips->SetLocalPosition({0.0f, 1.25f, 0.0f});  // within the partner's reach
    forearm->SetLocalRotation(YawRotation(30.0f));
    chain = skater->AddComponent<TwoBoneIK>();
    chain->upper = arm;
    chain->lower = forearm;
    chain->end = hand;
    chain->effector = "LeftHand";
    interaction = skater->AddComponent<IKInteraction>();
  }

  // The weight after each of a run of frames, with an action before given frames.
  std::vector<float> Weights(int frames, const std::function<void(int)>& before = {}) {
    // The action runs ahead of Step and gets a frame number counted from 1, so its effect already
    // shows in that frame's weight.
    std::vector<float> weights;
    for (int frame = 1; frame <= frames; ++frame) {
      if (before) before(frame);
      Step(kFrame);
      weights.push_back(interaction->Weight("LeftHand"));
    }
    return weights;
  }

  Transform* playerHips = nullptr;
  TwoBoneIK* chain = nullptr;
  IKInteraction* interaction = nullptr;
};

// Has to return void, because ASSERT_EQ returns from the function on failure. That also keeps the
// loop from indexing past the shorter list.
void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "frame " << i + 1;
}

TEST_F(IKInteractionTest, BlendsInHoldsAndBlendsOutOverItsTimes) {
  const glm::vec3 animated = hand->position();
  ASSERT_TRUE(interaction->StartInteraction("LeftHand", playerHips, 0.5f, 0.25f));
  // Each frame adds 0.125 / 0.5 = 0.25. No hold time is given, so the weight then stays at 1 until
  // it is stopped.
  ExpectWeights(Weights(6), {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f});
  EXPECT_NEAR(glm::distance(hand->position(), playerHips->position()), 0.0f, 1e-4f);

  // The hands stay on the hips as the player moves.
  playerHips->parent()->Translate({0.05f, 0.0f, -0.05f});
  Step(kFrame);
  EXPECT_NEAR(glm::distance(hand->position(), playerHips->position()), 0.0f, 1e-4f);

  interaction->StopInteraction("LeftHand");
  // Blending out takes 0.25 s, so each frame removes 0.125 / 0.25 = 0.5.
  ExpectWeights(Weights(3), {0.5f, 0.0f, 0.0f});
  EXPECT_FALSE(interaction->IsInInteraction("LeftHand"));
  EXPECT_NEAR(glm::distance(hand->position(), animated), 0.0f, 1e-5f);
}

TEST_F(IKInteractionTest, PauseHoldsTheWeightAndTheClock) {
  ASSERT_TRUE(interaction->StartInteraction("LeftHand", playerHips, 0.5f, 0.5f, 0.25f));
  // Frame 6 reaches 1 and frame 7 is paused, so frames 8 and 9 use up the 0.25 s hold and the
  // blend out starts in frame 10.
  ExpectWeights(Weights(9,
                        [&](int frame) {
                          if (frame == 2) interaction->PauseInteraction("LeftHand");
                          if (frame == 4) interaction->ResumeInteraction("LeftHand");
                          if (frame == 7) interaction->PauseAll();
                          if (frame == 8) interaction->ResumeAll();
                        }),
                // in, paused twice, in, in, held (0.25 s: a frame, a paused frame, a frame), out
                {0.25f, 0.25f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f});
  EXPECT_TRUE(interaction->IsInInteraction("LeftHand"));
  ExpectWeights(Weights(3), {0.75f, 0.5f, 0.25f});
}

TEST_F(IKInteractionTest, StoppingWhileBlendingInBlendsOutFromWhereItGot) {
  ASSERT_TRUE(interaction->StartInteraction("LeftHand", playerHips, 1.0f, 0.5f));
  // The blend out runs at the rate of a full one, 0.125 / 0.5 = 0.25 a frame, and stops at zero:
  // 0.375, 0.125, 0.
  ExpectWeights(Weights(5,
                        [&](int frame) {
                          if (frame == 4) interaction->StopInteraction("LeftHand");
                        }),
                {0.125f, 0.25f, 0.375f, 0.125f, 0.0f});
  // Starting again picks up from the present weight.
  ASSERT_TRUE(interaction->StartInteraction("LeftHand", playerHips, 1.0f, 0.5f));
  ExpectWeights(Weights(2), {0.125f, 0.25f});
}

TEST_F(IKInteractionTest, FollowsScaledTime) {
  ASSERT_TRUE(interaction->StartInteraction("LeftHand", playerHips, 0.5f, 0.5f));
  Time::SetTimeScale(0.0f);
  ExpectWeights(Weights(3), {0.0f, 0.0f, 0.0f});
  Time::SetTimeScale(0.5f);
  // Half scale makes a frame worth 0.0625 s, and 0.0625 / 0.5 = 0.125.
  ExpectWeights(Weights(2), {0.125f, 0.25f});
  Time::SetTimeScale(1.0f);
}

TEST_F(IKInteractionTest, RefusesWhatItCannotDoAndDropsAVanishedTarget) {
  LogCapture log;
  EXPECT_FALSE(interaction->StartInteraction("RightHand", playerHips, 0.5f, 0.5f));
  EXPECT_FALSE(interaction->StartInteraction("LeftHand", nullptr, 0.5f, 0.5f));
  // The parentheses around the vector are needed, since the commas inside its braces would
  // otherwise split the macro's arguments.
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            (std::vector<std::string>{
                "Skater (IKInteraction): cannot start interaction: no IK chain has effector "
                "'RightHand'",
                "Skater (IKInteraction): cannot start interaction of 'LeftHand': no target"}));

  const glm::vec3 animated = hand->position();
  ASSERT_TRUE(interaction->StartInteraction("LeftHand", playerHips, 0.25f, 0.25f));
  Run(3, kFrame);
  DestroyImmediate(playerHips->gameObject());
  // Without a target there is no blend out: the hand is back in its own pose after one frame, not
  // the two that 0.25 s would take. playerHips must not be used from here on.
  Step(kFrame);
  EXPECT_FALSE(interaction->IsInInteraction("LeftHand"));
  EXPECT_NEAR(glm::distance(hand->position(), animated), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
