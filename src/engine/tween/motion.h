#pragma once
// Internal: the ways a tween moves a value from where it begins. Each motion takes the start
// value when the tween begins and gives the value at an eased progress [0..1] (beyond 1 under
// out-back), after a number of whole incremental loops. At progress 1 each gives its end value
// exactly; punch and shake give back exactly the value they began from.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/tween/tween_options.h"

namespace eh {
class Random;
}

namespace eh::tween {

namespace detail {

// EulerDegrees, skipping the turns about axes whose angle is zero: bitwise the same rotation,
// at a third of the cost for a turn about one axis (spins, barrels).
quat EulerTurn(vec3 degrees);
// The turn by |degrees| about the axis along `degrees`; exactly the identity for zero.
quat RotationVector(vec3 degrees);

template <class T>
T Mix(const T& from, const T& to, float p) {
  return from * (1 - p) + to * p;  // exactly `to` at 1 and `from` at 0
}

template <class T>
struct Lerp {
  using Value = T;
  T to;
  T from{};
  void Begin(const T& start, Random&) { from = start; }
  T At(float p, int increments) const {
    const T v = Mix(from, to, p);
    return increments == 0 ? v : v + (to - from) * static_cast<float>(increments);
  }
};

// Offset of a punch as a share of the punch: `vibrato` oscillations [Limit: >= 1], the swings
// decaying evenly, the first reaching 1 and the swings back beyond the start scaled by
// `elasticity` [Limit: 0..1]. Exactly 0 at t <= 0 and t >= 1.
float PunchWave(float t, int vibrato, float elasticity);

template <class T>
struct PunchMotion {
  using Value = T;
  T punch;
  int vibrato = 10;
  float elasticity = 1;
  T from{};
  void Begin(const T& start, Random&) { from = start; }
  T At(float p, int) const { return from + punch * PunchWave(p, vibrato, elasticity); }
};

struct ShakeSettings {
  vec3 strength{1};       // largest offset on each axis (degrees for rotations)
  int vibrato = 10;       // swings over the whole shake [Limit: >= 1]
  float randomness = 90;  // [degrees] [Limit: 0..180] turn of each swing away from straight back
  bool fadeOut = true;    // swings shrink evenly towards the end
  ShakeRandomness mode = ShakeRandomness::Full;
};

// The offsets of a shake: from zero through `vibrato` waypoints and back to zero, easing in
// and out of each. The waypoints follow from one seed drawn from the scene's Random when the
// shake begins, so they take constant room and a run repeats with the game's seed.
class ShakeWave {
 public:
  explicit ShakeWave(const ShakeSettings& settings) : settings_(settings) {}
  void Begin(Random& random);
  // Exactly zero at p <= 0 and p >= 1.
  vec3 At(float p, int increments);

 private:
  void Restart();
  void NextSegment();
  float Next01();
  vec3 RandomUnit();
  vec3 RandomPerpendicular(vec3 d);
  vec3 Waypoint(int index) const;  // index 1..vibrato along direction_

  ShakeSettings settings_;
  uint64_t seed_ = 0;
  uint64_t state_ = 0;
  int segment_ = 0;  // from waypoint segment_ to segment_ + 1; waypoints 0 and vibrato + 1 are zero
  vec3 from_{0};
  vec3 to_{0};
  vec3 direction_{0};
  vec3 axis_{0};  // the turning axis of a harmonic shake
  float lastProgress_ = 0;
  int lastIncrements_ = 0;
};

struct ShakeOffset {
  using Value = vec3;
  ShakeWave wave;
  vec3 from{0};
  void Begin(const vec3& start, Random& random) {
    from = start;
    wave.Begin(random);
  }
  vec3 At(float p, int increments) { return from + wave.At(p, increments); }
};

// Turns by the shake's offset taken as a rotation vector (degrees about each axis), which
// for a shake's small angles is the Euler turn at a third of the cost.
struct ShakeTurn {
  using Value = quat;
  ShakeWave wave;
  quat from{1, 0, 0, 0};
  void Begin(const quat& start, Random& random) {
    from = start;
    wave.Begin(random);
  }
  quat At(float p, int increments) { return from * RotationVector(wave.At(p, increments)); }
};

// Height of a jump path over the straight line, as a share of the jump height: `jumps` arcs
// [Limit: >= 1], each 0 where it takes off and lands and 1 at its top.
float JumpArc(float p, int jumps);

struct JumpMotion {
  using Value = vec3;
  vec3 to{0};
  float height = 1;  // [m] over the straight line at the top of each jump
  int jumps = 1;
  bool snapping = false;  // whole units on the way (the landing is exact)
  vec3 from{0};
  void Begin(const vec3& start, Random&) { from = start; }
  vec3 At(float p, int increments) const;
};

struct RotateShortest {
  using Value = quat;
  explicit RotateShortest(quat end) : to(end) {}
  quat to;
  void Begin(const quat& start, Random&);
  quat At(float p, int increments) const;

 private:
  quat from_{1, 0, 0, 0};
  quat near_{1, 0, 0, 0};  // `to` or -`to`, whichever is the short way from `from_`
  float angle_ = 0;        // [rad] between them on the unit sphere
  float sinAngle_ = 0;
};

struct RotateAdd {
  using Value = quat;
  vec3 byDegrees{0};
  quat from{1, 0, 0, 0};
  void Begin(const quat& start, Random&) { from = start; }
  quat At(float p, int increments) const { return from * EulerTurn(byDegrees * (p + static_cast<float>(increments))); }
};

}  // namespace detail
}  // namespace eh::tween
