#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

namespace engine {

// The global random generator (xoshiro128**). One seed gives one sequence on every platform,
// which is what makes a headless run with --seed repeat exactly.
class Random {
 public:
  static void InitState(uint64_t seed);
  // [min, maxExclusive); min when the range is empty.
  static int Range(int min, int maxExclusive);
  // [min, max], both ends included.
  static float Range(float min, float max);
  // [0, 1], both ends included.
  static float Value();
  static glm::vec3 InsideUnitSphere();
  static glm::vec3 OnUnitSphere();
  static uint32_t NextUInt();
};

}  // namespace engine
