/*
 * Runs particle emitters on the CPU: a system spawns particles from its shape, rate and bursts,
 * then ages, moves and drops them in one vector. OnUpdate passes the frame's time to Simulate,
 * which emits first, through FireBursts and Emit, and then steps the whole vector, new particles
 * included. playing_ and emitting_ are separate so that a finished non-looping system still counts
 * as playing until its last particle dies. Enabled systems register in Live, which All hands out.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/LiveList.h"

namespace engine {
namespace {

LiveList<ParticleSystem>& Live() {
  static LiveList<ParticleSystem> live;
  return live;
}

// Particles are drawn only for the eye, and how many a preset allows differs: their numbers come
// from the effects' stream, never the game's.
float Pick(const FloatRange& range) {
  return range.min == range.max ? range.min : Random::Effects().Range(range.min, range.max);
}

// More wraps than this in one step means a huge hitch; the rest of that time emits nothing.
constexpr int kMaxCyclesPerStep = 8;

}  // namespace

void ParticleSystem::OnEnable() {
  Live().Add(this);
  if (playOnAwake && !playing_) Play();
}

void ParticleSystem::OnDisable() {
  Live().Remove(this);
}

void ParticleSystem::OnUpdate() {
  Simulate(Time::DeltaTime());
}

void ParticleSystem::Play() {
  // A system that has stopped emitting but still has live particles passes this test, so it
  // restarts from time 0 and keeps them.
  if (playing_ && emitting_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0.0f;
  rateCarry_ = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  if (clear) particles_.clear();
}

Particle ParticleSystem::Spawn() const {
  Particle p;
  glm::vec3 direction(0, 1, 0);
  if (shape == ParticleShape::Sphere) {
    p.position = Random::Effects().InsideUnitSphere() * shapeRadius;
    const float length = glm::length(p.position);
    direction = length > 1e-5f ? p.position / length : Random::Effects().OnUnitSphere();
  } else {
    const float around = Random::Effects().Range(0.0f, 2.0f * glm::pi<float>());
    const float spread =
        glm::radians(std::clamp(shapeAngle, 0.0f, 90.0f)) * std::sqrt(Random::Effects().Value());
    // Area grows with the square of the radius, so the square root spreads particles evenly over
    // the disc: a draw of 0.25 lands at half the radius, which encloses a quarter of the area.
    const float r = shapeRadius * std::sqrt(Random::Effects().Value());
    p.position = glm::vec3(std::cos(around) * r, 0.0f, std::sin(around) * r);
    direction = glm::vec3(std::cos(around) * std::sin(spread), std::cos(spread),
                          std::sin(around) * std::sin(spread));
  }
  p.velocity = direction * Pick(startSpeed);
  if (simulationSpace == SimulationSpace::World) {
    p.position = transform()->TransformPoint(p.position);
    p.velocity = transform()->TransformDirection(p.velocity);
  }
  // CurrentSize and CurrentColor divide by the lifetime, so it must stay above zero.
  p.lifetime = std::max(1e-3f, Pick(startLifetime));
  p.startSize = Pick(startSize);
  p.startColor = startColor == startColorAlt
                     ? startColor
                     : glm::mix(startColor, startColorAlt, Random::Effects().Value());
  return p;
}

void ParticleSystem::Emit(int count) {
  const int limit = QualitySettings::ParticleLimit(maxParticles);
  // A preset change can drop the limit below the live count; room is then 0. With a limit of 250
  // and 240 alive, a request for 30 adds 10.
  const int room = std::max(0, limit - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  for (int i = 0; i < count; ++i)
    particles_.push_back(Spawn());
}

void ParticleSystem::FireBursts(float from, float to) {
  for (const ParticleBurst& burst : bursts) {
    for (int cycle = 0; cycle < std::max(1, burst.cycles); ++cycle) {
      const float at = burst.time + static_cast<float>(cycle) * burst.interval;
      // Half-open, so a burst on the border between two steps fires in the later one and not
      // twice.
      if (at >= from && at < to) Emit(burst.count);
    }
  }
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt >= 0.0f)) return;
  if (emitting_) {
    float from = time_;
    float to = time_ + dt;
    // With duration 1, time_ 0.9 and dt 0.25, a looping system fires the bursts in [0.9, 1),
    // wraps, fires those in [0, 0.15) and ends at time_ 0.15.
    for (int wraps = 0; wraps < kMaxCyclesPerStep && to >= duration; ++wraps) {
      FireBursts(from, duration);
      if (!looping) break;
      from = 0.0f;
      to -= duration;
    }
    if (!looping && to >= duration) {
      emitting_ = false;
    } else {
      FireBursts(from, to);
      time_ = std::min(to, duration);
    }
    rateCarry_ += std::max(0.0f, rateOverTime) * dt;
    const int count = static_cast<int>(rateCarry_);
    // The fraction waits for later steps: a rate of 10 at dt 0.016 adds 0.16 a step, so the
    // seventh reaches 1.12, emits one and keeps 0.12.
    rateCarry_ -= static_cast<float>(count);
    Emit(count);
  }

  glm::vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
  if (simulationSpace == SimulationSpace::Local)
    gravity = transform()->InverseTransformDirection(gravity);
  // Floored at 0, since a large drag * dt would otherwise turn the velocity round.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  size_t alive = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    // Survivors move down over the dead in order; alive never passes the particle being read, so
    // nothing unread is overwritten.
    particles_[alive++] = p;
  }
  particles_.resize(alive);
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& particle) const {
  return simulationSpace == SimulationSpace::World ? particle.position
                                                   : transform()->TransformPoint(particle.position);
}

float ParticleSystem::CurrentSize(const Particle& particle) const {
  return particle.startSize * sizeOverLifetime.Evaluate(particle.age / particle.lifetime);
}

glm::vec4 ParticleSystem::CurrentColor(const Particle& particle) const {
  return particle.startColor * colorOverLifetime.Evaluate(particle.age / particle.lifetime);
}

const std::vector<ParticleSystem*>& ParticleSystem::All() {
  return Live().Items();
}

}  // namespace engine
