/*
 * Converts between Euler angles, quaternions and directions, and moves values towards a target by
 * a bounded amount. Most of the code deals with inputs where the plain formula breaks down, such
 * as zero length, parallel or opposite vectors and a pitch of 90 degrees.
 */
#include "engine/core/math.h"

#include <cmath>

namespace eh {

quat EulerDegrees(float x, float y, float z) {
  const quat qx = glm::angleAxis(glm::radians(x), kRight);
  const quat qy = glm::angleAxis(glm::radians(y), kUp);
  const quat qz = glm::angleAxis(glm::radians(z), kForward);
  return qy * qx * qz;
}

vec3 ToEulerDegrees(quat q) {
  // Decomposes R = Ry * Rx * Rz; matrix element m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the element just past 1, where asin gives NaN.
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold roll into yaw
    // At a pitch of 90, yaw and roll turn about the same axis and only their difference matters:
    // (90, 30, 10) comes back as (90, 20, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    // Adding 360 to a tiny negative angle can round to exactly 360, which the next line turns into
    // 0. Pitch is not wrapped: 350 comes back as -10.
    if (deg < 0) deg += 360.0f;
    return deg >= 360.0f ? 0.0f : deg;
  };
  return {glm::degrees(x), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

quat LookRotation(vec3 forward, vec3 up) {
  const float len = glm::length(forward);
  if (len <= kEpsilon) return quat(1, 0, 0, 0);
  const vec3 f = forward / len;
  vec3 r = glm::cross(up, f);
  if (glm::length(r) <= kEpsilon) {
    // Looking straight along `up`: pick any right axis perpendicular to f.
    r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
  }
  r = glm::normalize(r);
  const vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

// Direction and length change separately. From (2, 0, 0) towards (0, 0, 4) with a quarter of pi
// and 1, the result has length 3 at 45 degrees, about (2.12, 0, 2.12).
vec3 RotateTowards(vec3 current, vec3 target, float maxRadians, float maxMagnitudeDelta) {
  const float lc = glm::length(current);
  const float lt = glm::length(target);
  if (lc <= kEpsilon || lt <= kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
  const vec3 a = current / lc;
  const vec3 b = target / lt;
  const float angle = std::acos(glm::clamp(glm::dot(a, b), -1.0f, 1.0f));
  const float length = MoveTowards(lc, lt, maxMagnitudeDelta);
  // Almost aligned vectors have no usable cross product, and no turn is left to make.
  if (angle <= 1e-6f) return b * length;
  const float step = std::min(angle, maxRadians);
  vec3 axis = glm::cross(a, b);
  if (glm::length(axis) <= 1e-6f) {
    // Opposite directions: turn around the part of up (or right) perpendicular to a.
    const vec3 hint = std::abs(a.y) < 0.9f ? kUp : kRight;
    axis = hint - a * glm::dot(hint, a);
  }
  axis = glm::normalize(axis);
  return glm::angleAxis(step, axis) * a * length;
}

vec3 MoveTowards(vec3 current, vec3 target, float maxDistance) {
  const vec3 d = target - current;
  const float dist = glm::length(d);
  // The zero test matters for a negative `maxDistance`, where the division below would otherwise
  // be by zero.
  if (dist <= maxDistance || dist == 0.0f) return target;
  return current + d / dist * maxDistance;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

vec3 Normalized(vec3 v) {
  const float len = glm::length(v);
  return len > kEpsilon ? v / len : vec3(0);
}

vec2 Normalized(vec2 v) {
  const float len = glm::length(v);
  return len > kEpsilon ? v / len : vec2(0);
}

}  // namespace eh
