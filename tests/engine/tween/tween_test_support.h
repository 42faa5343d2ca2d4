#pragma once
// Shared pieces of the tween tests: a component with the kinds of values other modules tween
// (a colour, an opacity, a UI size), and comparisons that say what differs.
#include <gtest/gtest.h>

#include "engine/core/runner.h"
#include "engine/tween/property_tween.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_system.h"

namespace eh::test {

// Stands in for a light, an image or a rect transform.
struct Paint : Component {
  vec4 colour{0.2f, 0.4f, 0.6f, 1};
  float opacity = 1;
  vec2 size{100, 42};
  vec3 offset{0};
  vec4 color() const { return colour; }
  void SetColor(vec4 c) { colour = c; }
};

inline float AngleBetween(quat a, quat b) {
  const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return 2 * std::acos(std::min(1.0f, d));  // [rad]
}

// Degrees of turn about the X axis of a rotation that is one, in [0, 360).
inline float PitchDegrees(quat q) {
  const vec3 up = q * kUp;
  float a = glm::degrees(std::atan2(up.z, up.y));
  return a < 0 ? a + 360 : a;
}

}  // namespace eh::test
