#pragma once
// Internal to engine/physics: the contacts of one step against those of the step before, as
// Enter, Stay and Exit. A pair is keyed by the entry order (serials) of its two colliders and
// names their proxies with the tenancy each had, so a collider that left the world and came
// back starts new contacts instead of continuing old ones. Pairs are small: a wave tracks
// thousands of them every step.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace eh::physics {

struct PairIds {
  uint64_t key = 0;        // lower serial << 32 | higher serial
  int32_t a = -1, b = -1;  // proxies; a entered the world first
  uint32_t tenancyA = 0, tenancyB = 0;

  static uint64_t Key(uint32_t serialA, uint32_t serialB) {
    return serialA < serialB ? (uint64_t{serialA} << 32) | serialB : (uint64_t{serialB} << 32) | serialA;
  }
  bool SameTenancy(const PairIds& o) const { return tenancyA == o.tenancyA && tenancyB == o.tenancyB; }
};

struct TriggerPair : PairIds {
  // Met along the way of a continuous body: the share of the step's way at which they met (1:
  // at the end of the step, as every other pair).
  float toi = 1;
};

struct ContactPair : PairIds {
  vec3 point{0};
  vec3 normal{0};  // unit, from b towards a
  float impulse = 0;
  float depth = 0;  // deepest overlap seen, for picking the point
};

template <class Pair>
class PairTracker {
 public:
  // `current`: this step's pairs, sorted by key, each key once. Fills the three lists (cleared
  // first) in key order and keeps `current` (left empty) as the step before.
  void Update(std::vector<Pair>& current, std::vector<Pair>& enters, std::vector<Pair>& stays,
              std::vector<Pair>& exits) {
    enters.clear();
    stays.clear();
    exits.clear();
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current.size()) {
      if (j == current.size() || (i < previous_.size() && previous_[i].key < current[j].key)) {
        exits.push_back(previous_[i++]);
      } else if (i == previous_.size() || current[j].key < previous_[i].key) {
        enters.push_back(current[j++]);
      } else {
        // Same colliders; if either left the world in between, this is a new contact and the
        // old one ended silently (the caller finds its tenancies stale).
        if (previous_[i].SameTenancy(current[j])) {
          stays.push_back(current[j]);
        } else {
          exits.push_back(previous_[i]);
          enters.push_back(current[j]);
        }
        ++i, ++j;
      }
    }
    previous_.swap(current);
    current.clear();
  }
  void Clear() { previous_.clear(); }

 private:
  std::vector<Pair> previous_;
};

}  // namespace eh::physics
