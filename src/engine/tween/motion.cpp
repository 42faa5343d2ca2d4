#include "engine/tween/motion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"

namespace eh::tween::detail {
namespace {
constexpr float kPi = 3.14159265f;
}  // namespace

quat EulerTurn(vec3 d) {
  // EulerDegrees turns z first, then x, then y: R = Ry * Rx * Rz. A turn of zero is exactly
  // the identity, and a product with the identity is exact, so leaving it out changes no bit.
  if (d.x == 0 && d.y == 0) return d.z == 0 ? quat(1, 0, 0, 0) : glm::angleAxis(glm::radians(d.z), kForward);
  if (d.y == 0 && d.z == 0) return glm::angleAxis(glm::radians(d.x), kRight);
  if (d.x == 0 && d.z == 0) return glm::angleAxis(glm::radians(d.y), kUp);
  return EulerDegrees(d);
}

quat RotationVector(vec3 degrees) {
  const float angle = glm::length(degrees);
  if (angle == 0) return quat(1, 0, 0, 0);
  return glm::angleAxis(glm::radians(angle), degrees / angle);
}

float PunchWave(float t, int vibrato, float elasticity) {
  if (!(t > 0) || t >= 1) return 0;
  // Each oscillation is two half-sine swings, out along the punch and back past the start.
  const int swings = 2 * std::max(vibrato, 1);
  const float x = t * static_cast<float>(swings);
  const int k = std::min(static_cast<int>(x), swings - 1);
  float amplitude = 1 - static_cast<float>(k) / static_cast<float>(swings);
  if (k % 2 == 1) amplitude *= -std::clamp(elasticity, 0.0f, 1.0f);
  return amplitude * std::sin(kPi * (x - static_cast<float>(k)));
}

// ------------------------------------------------------------------------------ shake

void ShakeWave::Begin(Random& random) {
  seed_ = (static_cast<uint64_t>(random.NextU32()) << 32) | random.NextU32();
  Restart();
}

vec3 ShakeWave::At(float p, int increments) {
  if (!(p > 0) || p >= 1) return vec3(0);
  // The waypoints are made one after the other; going back (a new loop) makes them again.
  if (p < lastProgress_ || increments != lastIncrements_) Restart();
  lastProgress_ = p;
  lastIncrements_ = increments;
  const int segments = std::max(settings_.vibrato, 1) + 1;
  const float x = p * static_cast<float>(segments);
  const int k = std::min(static_cast<int>(x), segments - 1);
  while (segment_ < k) NextSegment();
  const float u = x - static_cast<float>(k);
  return Mix(from_, to_, u * u * (3 - 2 * u));
}

void ShakeWave::Restart() {
  state_ = seed_;
  segment_ = 0;
  lastProgress_ = 0;
  from_ = vec3(0);
  direction_ = RandomUnit();
  axis_ = RandomPerpendicular(direction_);
  to_ = Waypoint(1);
}

void ShakeWave::NextSegment() {
  ++segment_;
  from_ = to_;
  const int vibrato = std::max(settings_.vibrato, 1);
  if (segment_ >= vibrato) {
    to_ = vec3(0);
    return;
  }
  // Straight back, turned by `angle` towards a unit vector across it: within the plane across
  // the harmonic axis, or any way at all.
  const vec3 back = -direction_;
  const float limit = glm::radians(std::clamp(settings_.randomness, 0.0f, 180.0f));
  float angle;
  vec3 across;
  if (settings_.mode == ShakeRandomness::Harmonic) {
    angle = 0.5f * limit;
    across = glm::cross(axis_, back);
  } else {
    angle = (2 * Next01() - 1) * limit;
    across = RandomPerpendicular(back);
  }
  direction_ = glm::normalize(back * std::cos(angle) + across * std::sin(angle));
  to_ = Waypoint(segment_ + 1);
}

vec3 ShakeWave::Waypoint(int index) const {
  const int vibrato = std::max(settings_.vibrato, 1);
  const float size = settings_.fadeOut ? static_cast<float>(vibrato - index + 1) / static_cast<float>(vibrato) : 1.0f;
  return direction_ * settings_.strength * size;
}

float ShakeWave::Next01() {
  // SplitMix64 on the shake's own seed.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

vec3 ShakeWave::RandomUnit() {
  const float z = 2 * Next01() - 1;
  const float phi = 2 * kPi * Next01();
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

vec3 ShakeWave::RandomPerpendicular(vec3 d) {
  // Any direction will do, so a point in the cube stands in for one on the sphere.
  vec3 p(2 * Next01() - 1, 2 * Next01() - 1, 2 * Next01() - 1);
  p -= d * glm::dot(p, d);
  if (glm::dot(p, p) < 1e-6f) p = glm::cross(d, std::abs(d.x) < 0.9f ? kRight : kUp);
  return glm::normalize(p);
}

// ------------------------------------------------------------------------------- jump

float JumpArc(float p, int jumps) {
  if (!(p > 0) || p >= 1) return 0;
  const float x = p * static_cast<float>(std::max(jumps, 1));
  const float u = x - std::floor(x);
  return 4 * u * (1 - u);
}

vec3 JumpMotion::At(float p, int increments) const {
  vec3 v = Mix(from, to, p) + kUp * (height * JumpArc(p, jumps));
  if (increments != 0) v += (to - from) * static_cast<float>(increments);
  if (snapping && p < 1) v = glm::round(v);
  return v;
}

// --------------------------------------------------------------------------- rotation

void RotateShortest::Begin(const quat& start, Random&) {
  from_ = start;
  float cosine = glm::dot(from_, to);
  near_ = to;
  if (cosine < 0) {  // q and -q are one rotation; the nearer of the two is the short way
    near_ = -to;
    cosine = -cosine;
  }
  angle_ = std::acos(std::min(cosine, 1.0f));
  sinAngle_ = std::sin(angle_);
}

quat RotateShortest::At(float p, int increments) const {
  quat q;
  if (p == 1) {
    q = to;
  } else if (sinAngle_ < 1e-4f) {
    q = glm::normalize(Mix(from_, near_, p));  // all but the same rotation
  } else {
    // sin((1 - p) a) from one sincos: sin a cos pa - cos a sin pa.
    const float s = std::sin(p * angle_), c = std::cos(p * angle_);
    const float wFrom = (sinAngle_ * c - std::cos(angle_) * s) / sinAngle_;
    q = from_ * wFrom + near_ * (s / sinAngle_);
  }
  if (increments != 0) {
    const quat step = to * glm::inverse(from_);
    q = glm::angleAxis(glm::angle(step) * static_cast<float>(increments), glm::axis(step)) * q;
  }
  return q;
}

}  // namespace eh::tween::detail
