/*
 * Turns a 64-bit seed into a repeatable stream of numbers and derives floats, integers, points and
 * rotations from it. The other draws all go through NextU32, so the order and number of calls
 * decide every later result.
 */
#include "engine/core/random.h"

#include <cmath>

namespace eh {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) {
  // SplitMix advances `seed` and maps distinct inputs to distinct outputs, so the two words are
  // never both zero, a state the generator could not leave.
  state_[0] = SplitMix(seed);
  state_[1] = SplitMix(seed);
}

// xoroshiro128+ upper bits: fast, and good enough for games.
uint32_t Random::NextU32() {
  const uint64_t s0 = state_[0];
  uint64_t s1 = state_[1];
  const uint64_t result = s0 + s1;
  s1 ^= s0;
  state_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
  state_[1] = (s1 << 37) | (s1 >> 27);
  return static_cast<uint32_t>(result >> 32);
}

// 24 bits fit a float exactly, and the largest, 16777215, maps to 1.
float Random::Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // The high half of the product is the offset: in Range(1, 4), a draw of 0x80000000 gives 1.5,
  // cut to 1, so 2.
  return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

vec3 Random::InsideUnitSphere() {
  for (;;) {
    const vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

vec3 Random::OnUnitSphere() {
  for (;;) {
    const vec3 p = InsideUnitSphere();
    const float len = glm::length(p);
    // Very short vectors are redrawn, as dividing by their length is unstable.
    if (len > 1e-4f) return p / len;
  }
}

vec2 Random::InsideUnitCircle() {
  for (;;) {
    const vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

quat Random::Rotation() {
  // Shoemake's method: uniform over SO(3).
  const float u1 = Value(), u2 = Value() * 6.2831853f, u3 = Value() * 6.2831853f;
  const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return glm::normalize(quat(a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3)));
}

}  // namespace eh
