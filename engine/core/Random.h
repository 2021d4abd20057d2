#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

namespace engine {

// One stream of random numbers (xoshiro128**). One seed gives one sequence on every platform.
class RandomStream {
 public:
  void InitState(uint64_t seed);
  // [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive);
  // [min, max], both ends included.
  float Range(float min, float max);
  // [0, 1], both ends included.
  float Value();
  glm::vec3 InsideUnitSphere();
  glm::vec3 OnUnitSphere();
  uint32_t NextUInt();

 private:
  uint32_t s_[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x8AED2A6Bu};
};

// The global random generators, both seeded from one seed, which is what makes a headless run
// with --seed repeat exactly. The static functions draw from the game's stream: whatever
// decides what happens in play. What is drawn only for the eye (particles, a camera's shake, a
// crowd's bobbing) takes Effects(), whose draws vary with the quality preset, the window and
// the player's settings, and so must never move the game's stream on.
class Random {
 public:
  static void InitState(uint64_t seed);
  static int Range(int min, int maxExclusive) { return Game().Range(min, maxExclusive); }
  static float Range(float min, float max) { return Game().Range(min, max); }
  static float Value() { return Game().Value(); }
  static glm::vec3 InsideUnitSphere() { return Game().InsideUnitSphere(); }
  static glm::vec3 OnUnitSphere() { return Game().OnUnitSphere(); }
  static uint32_t NextUInt() { return Game().NextUInt(); }

  static RandomStream& Game();
  static RandomStream& Effects();
};

}  // namespace engine
