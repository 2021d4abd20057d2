/*
 * Checks the motion of rigid bodies against values worked out by hand: launches, forces, gravity,
 * drag, kinematic switches, explosions and mass limits. Most tests make a ball, set its fields or
 * velocity, run a number of 0.02 s frames and read the velocity and the transform back. The
 * expected figures rest on how the world steps: it changes the velocity first and then moves the
 * body with the new velocity. After n steps a fall from rest is therefore g · dt² · n(n + 1) / 2,
 * slightly more than the g · t² / 2 of continuous motion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/support/PhysicsFixture.h"

namespace engine::testing {
namespace {

class RigidbodyTest : public PhysicsFixture {
 protected:
  // The returned body belongs to its game object, so destroying that object, as the launch test
  // does, ends the pointer's life too.
  Rigidbody* MakeBall(const std::string& name, const glm::vec3& position, float radius = 0.25f) {
    GameObject* ball = Make(name, position);
    ball->AddComponent<SphereCollider>()->radius = radius;
    return ball->AddComponent<Rigidbody>();
  }
};

// The final jump: a body launched from the last obstacle must come down on the end point.
TEST_F(RigidbodyTest, ALaunchedBodyLandsOnItsTarget) {
  const glm::vec3 from(0.0f, 1.0f, 0.0f);
  const glm::vec3 to(6.0f, 0.5f, 14.0f);
  const glm::vec3 g(0.0f, -9.81f, 0.0f);
  for (int seconds = 1; seconds <= 5; ++seconds) {
    const float T = static_cast<float>(seconds);
    // Exact for continuous motion, but the stepped fall is longer by g · T · dt / 2. That is about
    // 0.098 units at T = 1 and 0.49 at T = 5, which is why the bound below is 0.5.
    const glm::vec3 textbook = (to - from) / T - g * (T * 0.5f);
    const glm::vec3 stepped = Physics::LaunchVelocity(from, to, T);
    float errors[2] = {};
    for (int launch = 0; launch < 2; ++launch) {
      Rigidbody* body = MakeBall("Jumper", from);
      body->SetVelocity(launch == 0 ? textbook : stepped);
      // Rounds instead of truncating: T / kStep may come out just under a whole number in float,
      // and losing a step would spoil the landing.
      Frames(static_cast<int>(std::lround(T / kStep)));
      errors[launch] = glm::length(body->transform()->position() - to);
      // Clears the start point, so that the second ball does not begin inside the first.
      DestroyImmediate(body->gameObject());
    }
    std::printf("[ landing  ] T=%d s: textbook launch %.4f units off, stepped launch %.5f\n",
                seconds, errors[0], errors[1]);
    EXPECT_LT(errors[0], 0.5f) << "T=" << seconds;
    EXPECT_LT(errors[1], 0.01f) << "T=" << seconds;
  }
}

TEST_F(RigidbodyTest, ALaunchedBodyEntersTheEndPointTrigger) {
  GameObject* end = Make("EndPoint", {4.0f, 0.0f, 30.0f});
  end->SetTag("EndPoint");
  auto* pad = end->AddComponent<BoxCollider>();
  pad->isTrigger = true;
  // Flat on y, so the ball meets it at the height of the end point and not before.
  pad->size = {1.0f, 0.0f, 1.0f};
  std::vector<std::string> landed;
  pad->OnTriggerEnterAsObservable().Subscribe(
      [&](const Ref<Collider>& other) { landed.push_back(other->gameObject()->Name()); });

  Rigidbody* body = MakeBall("Skater", {0.0f, 0.0f, 0.0f}, 0.1f);
  body->SetVelocity(Physics::LaunchVelocity({0, 0, 0}, end->transform()->position(), 4.0f));
  // The flight takes 4 s, or 200 frames. One frame earlier the ball is still about 0.39 above the
  // pad, well over its radius of 0.1.
  Frames(199);
  EXPECT_TRUE(landed.empty());
  // Covers the landing frame and one more. The ball falls on through the trigger, and it must
  // still be reported just once.
  Frames(2);
  EXPECT_EQ(landed, (std::vector<std::string>{"Skater"}));
}

struct ClockCase {
  const char* name;
  float fixedStep;
  float timeScale;
  int frames;
  int steps;  // physics steps those frames hold
};

class FixedStepTest : public RigidbodyTest, public ::testing::WithParamInterface<ClockCase> {};

// Frames last 0.02 s; the world steps once per fixed step, by exactly the fixed step.
TEST_P(FixedStepTest, StepsOncePerFixedStepByItsLength) {
  // The setters return false when they refuse a value, and the sums below would then be about
  // another clock.
  ASSERT_TRUE(Time::SetFixedDeltaTime(GetParam().fixedStep));
  ASSERT_TRUE(Time::SetTimeScale(GetParam().timeScale));
  Rigidbody* body = MakeBall("Falling", {0.0f, 0.0f, 0.0f});
  Frames(GetParam().frames);
  const float steps = static_cast<float>(GetParam().steps);
  const float dt = GetParam().fixedStep;
  EXPECT_NEAR(body->Velocity().y, -9.81f * dt * steps, 1e-4f);
  // For OnePerFrame, 10 steps of 0.02 s give 9.81 · 0.0004 · 55 = 0.2158 units. TwoPerFrame ends
  // at the same speed but falls 9.81 · 0.0001 · 210 = 0.2060, since smaller steps are closer to
  // continuous motion.
  EXPECT_NEAR(body->transform()->position().y, -9.81f * dt * dt * steps * (steps + 1) / 2, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Clock, FixedStepTest,
                         ::testing::Values(ClockCase{"OnePerFrame", 0.02f, 1.0f, 10, 10},
                                           ClockCase{"TwoPerFrame", 0.01f, 1.0f, 10, 20},
                                           ClockCase{"HalfSpeed", 0.02f, 0.5f, 10, 5},
                                           ClockCase{"Frozen", 0.02f, 0.0f, 10, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Speeds along x for a push of 4 on a mass of 2 with a step of 0.02 s. Force gives 4 / 2 · 0.02 =
// 0.04 and Acceleration 4 · 0.02 = 0.08, both with the next step. Impulse gives 4 / 2 = 2 and
// VelocityChange 4, both at once.
struct ForceCase {
  const char* name;
  ForceMode mode;
  float speedNow;        // right after the call
  float speedAfterStep;  // after one step
};

class ForceModeTest : public RigidbodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ReadsTheVectorAsItsModeSays) {
  Rigidbody* body = MakeBall("Crate", {0.0f, 5.0f, 0.0f});
  body->SetMass(2.0f);
  // Without gravity the push is the only thing that changes the velocity.
  body->useGravity = false;
  Frames(1);
  body->AddForce({4.0f, 0.0f, 0.0f}, GetParam().mode);
  EXPECT_NEAR(body->Velocity().x, GetParam().speedNow, 1e-6f);
  Frames(1);
  EXPECT_NEAR(body->Velocity().x, GetParam().speedAfterStep, 1e-5f);
  Frames(1);
  EXPECT_NEAR(body->Velocity().x, GetParam().speedAfterStep, 1e-5f) << "applied once only";
  // Two frames have passed since the push, both at the final speed, because a force raises the
  // velocity before the body moves in that step.
  EXPECT_NEAR(body->transform()->position().x, GetParam().speedAfterStep * 2 * kStep, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.0f, 0.04f},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 0.0f, 0.08f},
                      ForceCase{"Impulse", ForceMode::Impulse, 2.0f, 2.0f},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 4.0f, 4.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, GravityDragAndKinematicBodiesIgnoringForces) {
  Rigidbody* falling = MakeBall("Falling", {0.0f, 0.0f, 0.0f});
  Rigidbody* floating = MakeBall("Floating", {5.0f, 0.0f, 0.0f});
  floating->useGravity = false;
  Rigidbody* dragged = MakeBall("Dragged", {10.0f, 0.0f, 0.0f});
  dragged->useGravity = false;
  dragged->drag = 1.0f;
  dragged->SetVelocity({0.0f, 0.0f, 10.0f});
  Rigidbody* held = MakeBall("Held", {15.0f, 0.0f, 0.0f});
  held->isKinematic = true;
  // A kinematic body ignores even the mode that sets the speed directly; the exact comparison
  // below allows no drift.
  held->AddForce({0.0f, 100.0f, 0.0f}, ForceMode::VelocityChange);
  // Replaces gravity after the bodies were made and before the first step, so one second of it
  // gives exactly 5 along -z and nothing along y.
  world->SetGravity({0.0f, 0.0f, -5.0f});

  Frames(50);
  EXPECT_NEAR(falling->Velocity().z, -5.0f, 1e-3f);
  EXPECT_NEAR(falling->Velocity().y, 0.0f, 1e-6f);
  EXPECT_EQ(floating->transform()->position(), glm::vec3(5.0f, 0.0f, 0.0f));
  // A drag of 1 keeps 98 % of the speed per 0.02 s step.
  EXPECT_NEAR(dragged->Velocity().z, 10.0f * std::pow(0.98f, 50.0f), 1e-3f);
  EXPECT_EQ(held->transform()->position(), glm::vec3(15.0f, 0.0f, 0.0f));
  // The static call reads the gravity that was set on this world.
  EXPECT_EQ(Physics::Gravity(), glm::vec3(0.0f, 0.0f, -5.0f));
}

TEST_F(RigidbodyTest, SwitchingKinematicMidFlightStopsItAndBackLetsItFall) {
  Rigidbody* body = MakeBall("Debris", {0.0f, 10.0f, 0.0f});
  body->SetVelocity({3.0f, 4.0f, 0.0f});
  Frames(20);
  body->isKinematic = true;
  // isKinematic is a plain field, so the world takes the change up when it next runs; the resting
  // position is read after that.
  Frames(1);
  const glm::vec3 stopped = body->transform()->position();
  Frames(30);
  EXPECT_EQ(body->transform()->position(), stopped);
  // The old velocity is dropped and not kept for later, which is why the body falls straight down
  // once it is dynamic again.
  EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));

  body->isKinematic = false;
  Frames(25);
  const glm::vec3 now = body->transform()->position();
  EXPECT_NEAR(now.x, stopped.x, 1e-5f) << "falls from rest";
  // 25 steps from rest: 9.81 · 0.0004 · 325 = 1.2753 units.
  EXPECT_NEAR(now.y, stopped.y - 9.81f * kStep * kStep * 25 * 26 / 2, 1e-3f);
  EXPECT_NEAR(body->Velocity().y, -9.81f * 25 * kStep, 1e-3f);
}

TEST_F(RigidbodyTest, MovingADynamicBodyByItsTransformPutsItThere) {
  Rigidbody* body = MakeBall("Crate", {0.0f, 10.0f, 0.0f});
  Frames(10);
  // Kept to show that the move changes the place and not the motion: the next step goes on from
  // this speed.
  const float speed = body->Velocity().y;
  body->transform()->SetPosition({2.0f, 20.0f, 0.0f});
  Frames(1);
  EXPECT_NEAR(body->transform()->position().x, 2.0f, 1e-6f);
  // The speed after 10 steps is -1.962, and one more makes it -2.158. The body moves 0.043 from
  // its new place and ends near 19.957.
  EXPECT_NEAR(body->transform()->position().y, 20.0f + (speed - 9.81f * kStep) * kStep, 1e-4f);
}

TEST_F(RigidbodyTest, ExplosionThrowsNearPiecesOutAndLeavesFarOnes) {
  MakeFloor(40.0f);
  // Lies below the floor, so pieces are pushed up as well as outward.
  const glm::vec3 centre(0.0f, -1.0f, 0.0f);
  constexpr float kRadius = 5.0f;
  std::vector<Rigidbody*> pieces;
  // With the centre 1.15 below the pieces, the true distances are about 1.52, 2.75, 4.16, 6.11 and
  // 8.08. The first three rings are within the radius of 5 and the last two are not.
  for (const float distance : {1.0f, 2.5f, 4.0f, 6.0f, 8.0f}) {
    for (const float angle : {0.3f, 2.4f, 4.4f}) {
      GameObject* piece =
          Make("Piece", {distance * std::cos(angle), 0.15f, distance * std::sin(angle)});
      piece->AddComponent<BoxCollider>()->size = glm::vec3(0.3f);
      pieces.push_back(piece->AddComponent<Rigidbody>());
    }
  }
  // Lets the pieces settle first, so the positions recorded next are at rest and the far ones can
  // be held to 1e-4.
  Frames(150);
  std::vector<glm::vec3> before;
  for (Rigidbody* piece : pieces) {
    before.push_back(piece->transform()->position());
    piece->AddExplosionForce(300.0f, centre, kRadius);
  }
  // 8 s for the thrown pieces to land, slide and stop.
  Frames(400);

  for (size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    const glm::vec3 after = pieces[i]->transform()->position();
    const auto flat = [](glm::vec3 v) { return glm::length(glm::vec2(v.x, v.z)); };
    // Measured from the resting position in all three axes, the same place the push started from.
    if (glm::length(before[i] - centre) < kRadius) {
      EXPECT_GT(flat(after), flat(before[i]) + 0.05f) << "thrown outward";
      const glm::vec2 out = glm::normalize(glm::vec2(before[i].x, before[i].z));
      // A dot product above 0.9 keeps the final direction within about 26 degrees of the starting
      // one. The centre is at x = z = 0, so outward is simply away from the origin.
      EXPECT_GT(glm::dot(glm::normalize(glm::vec2(after.x, after.z)), out), 0.9f);
    } else {
      EXPECT_LT(glm::length(after - before[i]), 1e-4f) << "out of reach";
    }
    EXPECT_LT(glm::length(pieces[i]->Velocity()), 0.05f) << "settled";
    EXPECT_GT(after.y, 0.1f) << "on the floor, not through it";
    // A piece of size 0.3 lying flat has its centre at 0.15, between the two bounds.
    EXPECT_LT(after.y, 0.3f);
  }
}

TEST_F(RigidbodyTest, ABadMassIsRefusedWhereItIsSetAndTheBodyKeepsItsOwn) {
  Rigidbody* body = MakeBall("Weightless", {0.0f, 0.0f, 0.0f});
  // Gives the body a mass other than the default, so that "stays 3" can be told from a reset.
  ASSERT_TRUE(body->SetMass(3.0f));
  LogCapture capture;
  // 5e-5 is positive but below the limit of 1e-4. Infinity passes a plain lower bound, and NaN
  // fails every comparison, so both need a check of their own.
  for (const float bad : {0.0f, -1.0f, 5e-5f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_FALSE(body->SetMass(bad)) << bad;
  }
  const std::vector<std::string> warnings = capture.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 5u);
  // Index 1 is the refusal of -1, as one warning is logged per value in the order of the loop.
  EXPECT_EQ(warnings[1],
            "Weightless (Rigidbody): a rigid body's mass must be a number of at least 1e-04, "
            "not -1; it stays 3");
  EXPECT_EQ(body->Mass(), 3.0f);
  Frames(5);
  EXPECT_EQ(capture.Lines().size(), 5u) << "the world has nothing left to complain of";
  // The body falls at the usual rate, 0.981 after five steps, so the refused values did not reach
  // the simulation.
  EXPECT_NEAR(body->Velocity().y, -9.81f * 5 * kStep, 1e-4f);
}

TEST_F(RigidbodyTest, ABodyAtTheExplosionCentreIsPushedUp) {
  Rigidbody* body = MakeBall("Core", {1.0f, 2.0f, 3.0f});
  body->useGravity = false;
  // The body is exactly at the centre, so there is no direction to push along; up is used instead
  // of dividing by a zero distance.
  body->AddExplosionForce(50.0f, {1.0f, 2.0f, 3.0f}, 2.0f);
  Frames(1);
  // The full force of 50 acts for one 0.02 s step and gives a speed of 1, with no loss for
  // distance.
  EXPECT_NEAR(body->Velocity().y, 50.0f * kStep, 1e-5f);
  EXPECT_NEAR(glm::length(glm::vec2(body->Velocity().x, body->Velocity().z)), 0.0f, 1e-6f);
}

}  // namespace
}  // namespace engine::testing
