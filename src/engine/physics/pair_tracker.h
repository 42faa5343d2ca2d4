#pragma once
// Internal to engine/physics: the contacts of one step against those of the step before, as
// Enter, Stay and Exit. A pair is keyed by the entry order (serials) of its two colliders and
// remembers their generations, so a collider that left the world and came back starts new
// contacts instead of continuing old ones.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace eh {
class Collider;
}

namespace eh::physics {

struct TrackedPair {
  uint64_t key = 0;    // lower serial << 32 | higher serial
  Ref<Collider> a, b;  // a entered the world first
  uint32_t generationA = 0, generationB = 0;
  // Trigger pairs of continuous bodies: the share of the step's way at which they met (1: at
  // the end of the step, as for every other pair).
  float toi = 1;
  // Solid contacts only.
  vec3 point{0};
  vec3 normal{0};  // unit, from b towards a
  float impulse = 0;
  float depth = 0;  // deepest overlap seen, for picking the point

  static uint64_t Key(uint32_t serialA, uint32_t serialB) {
    return serialA < serialB ? (uint64_t{serialA} << 32) | serialB : (uint64_t{serialB} << 32) | serialA;
  }
};

class PairTracker {
 public:
  // `current`: this step's pairs, sorted by key, each key once. Fills the three lists (cleared
  // first) in key order and keeps `current` (left empty) as the step before.
  void Update(std::vector<TrackedPair>& current, std::vector<TrackedPair>& enters, std::vector<TrackedPair>& stays,
              std::vector<TrackedPair>& exits);
  void Clear() { previous_.clear(); }
  const std::vector<TrackedPair>& previous() const { return previous_; }

 private:
  std::vector<TrackedPair> previous_;
};

}  // namespace eh::physics
