#include "engine/core/Random.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace engine {
namespace {

// Mixed into the seed of the effects' stream, so that it does not repeat the game's.
constexpr uint64_t kEffectsSalt = 0x6566666563747321ull;

RandomStream g_game;
RandomStream g_effects = [] {
  RandomStream stream;
  stream.InitState(kEffectsSalt);
  return stream;
}();

uint32_t Rotl(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

// Spreads a 64-bit seed over the whole state so that nearby seeds give unrelated sequences.
uint64_t SplitMix64(uint64_t& x) {
  // Advances the caller's x as well, so the second call in InitState yields a different word.
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Random::InitState(uint64_t seed) {
  g_game.InitState(seed);
  g_effects.InitState(seed ^ kEffectsSalt);
}

RandomStream& Random::Game() {
  return g_game;
}

RandomStream& Random::Effects() {
  return g_effects;
}

void RandomStream::InitState(uint64_t seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix64(x);
  const uint64_t b = SplitMix64(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomStream::NextUInt() {
  uint32_t* s = s_;
  const uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

int RandomStream::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection keeps every value equally likely, whatever the span.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t draw = NextUInt();
  while (draw >= limit)
    draw = NextUInt();
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

float RandomStream::Value() {
  // 24 bits over [0, 2^24 - 1] divided by the top value reaches both 0 and 1 exactly.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomStream::Range(float min, float max) {
  return min + (max - min) * Value();
}

glm::vec3 RandomStream::InsideUnitSphere() {
  for (;;) {
    const glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 RandomStream::OnUnitSphere() {
  for (;;) {
    const glm::vec3 p = InsideUnitSphere();
    const float length = glm::length(p);
    if (length > 1e-4f) return p / length;
  }
}

}  // namespace engine
