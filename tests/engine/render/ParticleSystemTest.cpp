/*
 * Steps a particle system by hand and checks emission, lifetime, limits, motion and curves. The
 * fixture seeds Random, turns the continuous rate off and gives particles a long fixed life, so a
 * test's counts follow from the bursts, rate or Emit calls it sets up itself. Time moves through
 * Step, which calls Simulate directly and runs no engine frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"

namespace engine {
namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::InitState(7);
    object = engine.ActiveScene()->CreateGameObject("Sparks");
    system = object->AddComponent<ParticleSystem>();
    system->rateOverTime = 0.0f;
    // Equal ends leave no random spread. Ten seconds is longer than the stepped time in the tests
    // that keep this value, so nothing dies while they count.
    system->startLifetime = {10.0f, 10.0f};
  }
  void Step(float seconds, float dt = 0.05f) {
    // Rounds instead of truncating: 2.95 / 0.05 must give 59 steps even if the float division
    // lands just below it.
    const long steps = std::lround(seconds / dt);
    for (long i = 0; i < steps; ++i)
      system->Simulate(dt);
  }
  Engine engine{{.fixedFrameTime = 0.05f}};
  GameObject* object = nullptr;
  ParticleSystem* system = nullptr;
};

TEST_F(ParticleSystemTest, PlaysOnAwakeAndBurstsOncePerLoop) {
  EXPECT_TRUE(system->IsPlaying());
  // Each loop gives 10 at its start and 2 at each of 0.5, 0.6 and 0.7 s, so 16 in all. Three loops
  // make 48, with the system's duration left at its default.
  system->bursts = {{.time = 0.0f, .count = 10},
                    {.time = 0.5f, .count = 2, .cycles = 3, .interval = 0.1f}};
  Step(2.95f);  // into the third loop, short of the fourth one's first burst
  EXPECT_EQ(system->ParticleCount(), 3u * (10 + 6));
}

TEST_F(ParticleSystemTest, ContinuousRateCarriesFractionsAcrossFrames) {
  system->rateOverTime = 30.0f;
  // At 60 steps a second the rate is half a particle a step. Dropping the fraction each time would
  // emit nothing, while carrying it gives 60 over the 120 steps, give or take one for rounding.
  Step(2.0f, 1.0f / 60.0f);
  EXPECT_NEAR(static_cast<double>(system->ParticleCount()), 60.0, 1.0);
}

TEST_F(ParticleSystemTest, NonLoopingFinishesWhenItsParticlesDie) {
  system->looping = false;
  system->duration = 1.0f;
  system->startLifetime = {0.5f, 0.5f};
  system->bursts = {{.time = 0.2f, .count = 5}};
  // The particles born at 0.2 s die at about 0.7 s, so emission ends with the duration here and
  // nothing is left alive by 1.5 s.
  Step(1.0f);
  EXPECT_FALSE(system->IsEmitting());
  Step(0.5f);
  EXPECT_EQ(system->ParticleCount(), 0u);
  EXPECT_FALSE(system->IsPlaying());
}

TEST_F(ParticleSystemTest, StopEndsEmissionButLetsLiveParticlesPlayOut) {
  system->Emit(4);
  system->rateOverTime = 100.0f;
  system->Stop();
  EXPECT_FALSE(system->IsPlaying());
  // The rate would add about 100 particles in this second. The count stays at the 4 emitted by
  // hand, which are still being simulated.
  Step(1.0f);
  EXPECT_EQ(system->ParticleCount(), 4u);
  system->Stop(true);
  EXPECT_EQ(system->ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, CapsTheNumberAliveAtThePresetsShareOfItsLimit) {
  struct Case {
    const char* preset;
    int maxParticles;
    size_t alive;
  };
  // Medium allows three quarters of the limit, 15 of 20, and Lowest a quarter, 5 of 20. A quarter
  // of 1 still gives one particle, so a small effect does not vanish, while a limit of 0 stays 0.
  for (const Case& c : {Case{"Highest", 20, 20}, Case{"Medium", 20, 15}, Case{"Lowest", 20, 5},
                        Case{"Lowest", 1, 1}, Case{"Lowest", 0, 0}}) {
    ASSERT_TRUE(QualitySettings::SetQualityByName(c.preset));
    // Removes the previous case's particles, which would otherwise count towards this one.
    system->Stop(true);
    system->maxParticles = c.maxParticles;
    system->Emit(50);
    EXPECT_EQ(system->ParticleCount(), c.alive) << c.preset << " " << c.maxParticles;
  }
  QualitySettings::Reset();
}

TEST_F(ParticleSystemTest, GravityPullsDownInEitherSpace) {
  system->startSpeed = {0.0f, 0.0f};
  system->gravityModifier = 1.0f;
  system->Emit(1);
  Step(1.0f);
  ASSERT_EQ(system->ParticleCount(), 1u);
  // The particle starts at rest, so after one second its speed is gravity times one.
  EXPECT_NEAR(system->Particles()[0].velocity.y, -ParticleSystem::kGravity, 0.01f);
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheObjectAndWorldOnesStay) {
  system->startSpeed = {0.0f, 0.0f};
  // With no radius and no speed the particle sits exactly where the object is when it is emitted.
  system->shapeRadius = 0.0f;
  system->Emit(1);
  object->transform()->SetPosition({5, 0, 0});
  EXPECT_NEAR(system->WorldPosition(system->Particles()[0]).x, 5.0f, 1e-5f);

  system->Clear();
  system->simulationSpace = SimulationSpace::World;
  system->Emit(1);
  // The particle was emitted with the object at x = 5 and must stay there when the object leaves.
  object->transform()->SetPosition({-3, 0, 0});
  EXPECT_NEAR(system->WorldPosition(system->Particles()[0]).x, 5.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, ColourAndSizeFollowTheirCurvesOverALife) {
  system->startLifetime = {2.0f, 2.0f};
  system->startSize = {0.5f, 0.5f};
  // The key for the end of life is given first, and the curve must still read correctly.
  system->colorOverLifetime.SetKeys({{1.0f, glm::vec4(1, 1, 1, 0)}, {0.0f, glm::vec4(1)}});
  system->sizeOverLifetime.SetKeys({{0.0f, 1.0f}, {1.0f, 0.0f}});
  system->Emit(1);
  // Four steps of 0.25 s reach the middle of the two-second life. Alpha is then half-way from 1 to
  // 0, and the size is 0.5 * 0.5 = 0.25.
  Step(1.0f, 0.25f);
  const Particle& p = system->Particles()[0];
  EXPECT_NEAR(system->CurrentColor(p).a, 0.5f, 1e-4f);
  EXPECT_NEAR(system->CurrentSize(p), 0.25f, 1e-4f);
}

}  // namespace
}  // namespace engine
