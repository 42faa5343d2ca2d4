#pragma once
// The one seeded source of randomness of a run: the same seed gives the same game.
#include <cstdint>

#include "engine/core/math.h"

namespace eh {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // Uniform in [0, 1].
  float Value();
  // Uniform in [min, max] (inclusive both ends, as designers expect of a float range).
  float Range(float min, float max);
  // Uniform integer in [min, max); returns min when max <= min.
  int Range(int min, int maxExclusive);
  // Uniform point inside / on the unit sphere, inside the unit circle.
  vec3 InsideUnitSphere();
  vec3 OnUnitSphere();
  vec2 InsideUnitCircle();
  // Uniformly distributed rotation.
  quat Rotation();

 private:
  uint64_t state_[2];
};

}  // namespace eh
