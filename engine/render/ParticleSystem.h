#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace engine {

template <typename T>
class TypeBuilder;

struct Particle {
  glm::vec3 position{0.0f};  // in the simulation space
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float startSize = 1.0f;
  glm::vec4 startColor{1.0f};
};

// A value picked evenly between two bounds for each particle.
struct FloatRange {
  float min = 1.0f;
  float max = 1.0f;
  static void Describe(TypeBuilder<FloatRange>& type);
};

// A number of particles at a time into each cycle; cycles repeat every interval.
struct ParticleBurst {
  float time = 0.0f;
  int count = 10;
  int cycles = 1;
  float interval = 0.01f;
  static void Describe(TypeBuilder<ParticleBurst>& type);
};

enum class ParticleShape {
  Cone,    // from a disc of shapeRadius, within shapeAngle of the object's up axis
  Sphere,  // from inside a ball of shapeRadius, outwards
};

enum class SimulationSpace {
  Local,  // particles move with the object
  World,  // particles stay where they were emitted
};

// Camera-facing quads that are emitted in bursts or continuously, fall under gravity and change
// colour and size over their life. The simulation runs in OnUpdate in game time, so it needs
// no GPU and pauses with the time scale.
class ParticleSystem final : public Component {
 public:
  static constexpr float kGravity = 9.81f;

  float duration = 1.0f;
  bool looping = true;
  bool playOnAwake = true;
  FloatRange startLifetime{1.0f, 1.0f};
  FloatRange startSpeed{5.0f, 5.0f};
  FloatRange startSize{0.2f, 0.2f};
  glm::vec4 startColor{1.0f};
  glm::vec4 startColorAlt{1.0f};  // each particle's colour lies between the two
  float gravityModifier = 0.0f;
  float drag = 0.0f;  // velocity lost per second, as a share
  int maxParticles = 1000;
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25.0f;
  float shapeRadius = 0.1f;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  Gradient colorOverLifetime;
  LinearCurve sizeOverLifetime;
  // Without a texture each particle is a soft disc.
  Ref<Texture2D> texture;
  RenderMode renderMode = RenderMode::Additive;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  void Play();
  // Ends emission; live particles play out their lives unless cleared.
  void Stop(bool clear = false);
  // From Play until Stop, or until a non-looping system has emitted all and every particle died.
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return emitting_; }
  void Emit(int count);
  void Clear() { particles_.clear(); }
  // Advances emission and every particle by dt seconds.
  void Simulate(float dt);

  const std::vector<Particle>& Particles() const { return particles_; }
  size_t ParticleCount() const { return particles_.size(); }
  float Time() const { return time_; }
  glm::vec3 WorldPosition(const Particle& particle) const;
  float CurrentSize(const Particle& particle) const;
  glm::vec4 CurrentColor(const Particle& particle) const;

  static const std::vector<ParticleSystem*>& All();

  // Set by an interface graphic that draws this system itself; the cameras leave it out.
  bool DrawnByInterface() const { return drawnByInterface_; }
  void SetDrawnByInterface(bool drawn) { drawnByInterface_ = drawn; }

 private:
  void FireBursts(float from, float to);
  Particle Spawn() const;

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0.0f;
  float rateCarry_ = 0.0f;
  bool drawnByInterface_ = false;
};

}  // namespace engine
