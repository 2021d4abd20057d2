/*
 * Launches a body towards a target and steps the physics for the given period to see where it ends
 * up. The fixture sets up a headless engine with a fixed frame length and one body whose settings
 * would all spoil the flight, so the tests can tell what the launch changes and what a refused
 * launch leaves alone.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/setup/StandardSystems.h"
#include "game/util/RigidbodyExt.h"

namespace {

class RigidbodyExtTest : public ::testing::Test {
 protected:
  RigidbodyExtTest() {
    engine::AddStandardSystems(engine, {.headless = true});
    engine::GameObject* skater = engine.ActiveScene()->CreateGameObject("Skater");
    skater->transform()->SetPosition({1, 2, 3});
    body = skater->AddComponent<engine::Rigidbody>();
    // These three settings are the opposite of what a free flight needs; the launch has to reset
    // each of them.
    body->isKinematic = true;
    body->drag = 0.5f;
    body->useGravity = false;
  }
  // Flies for `seconds` of whole fixed steps and says where the body is.
  glm::vec3 Fly(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame. For 1.2 seconds the division may come out just
    // under 60, and plain truncation would then fly only 59 frames.
    const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < frames; ++i)
      engine.Frame();
    return body->transform()->position();
  }

  // The frame length has to match the 0.02 that Fly() divides by.
  engine::Engine engine{engine::EngineOptions{0.02f, 1}};
  engine::Rigidbody* body = nullptr;
};

TEST_F(RigidbodyExtTest, TheBodyLandsOnTheTargetAfterThePeriod) {
  const glm::vec3 target(5, 0, -3);
  QuillLibrary::RigidbodyExt::ImpulseToLandOn(*body, target, 1.2f);
  EXPECT_FALSE(body->isKinematic);
  EXPECT_EQ(body->drag, 0.0f);
  EXPECT_TRUE(body->useGravity);
  const glm::vec3 landed = Fly(1.2f);
  EXPECT_NEAR(glm::distance(landed, target), 0.0f, 0.02f);
}

TEST_F(RigidbodyExtTest, ATargetUnderfootIsAStraightUpLaunch) {
  // The target is the body's own starting point, so there is no horizontal distance to cover and x
  // and z must be exactly zero.
  QuillLibrary::RigidbodyExt::ImpulseToLandOn(*body, {1, 2, 3}, 1.0f);
  const glm::vec3 velocity = body->Velocity();
  EXPECT_EQ(velocity.x, 0.0f);
  EXPECT_EQ(velocity.z, 0.0f);
  // About half of g times the period; the world's stepping adds a little.
  EXPECT_NEAR(velocity.y, 0.5f * 9.81f * 1.0f, 0.15f);
  EXPECT_NEAR(glm::distance(Fly(1.0f), glm::vec3(1, 2, 3)), 0.0f, 0.02f);
}

TEST_F(RigidbodyExtTest, APeriodThatCannotBeFlownIsRefused) {
  // NaN needs its own case because each ordered comparison with it is false, so a test such as
  // `period <= 0` would let it through.
  for (float period : {0.0f, -1.0f, std::nanf("")})
    EXPECT_THROW(QuillLibrary::RigidbodyExt::ImpulseToLandOn(*body, {0, 0, 0}, period),
                 std::invalid_argument);
  EXPECT_TRUE(body->isKinematic) << "a refused launch changes nothing";
}

}  // namespace
