#pragma once
// Easing: maps the elapsed fraction of a tween to its progress along the way.
#include <cmath>
#include <cstdint>

namespace eh::tween {

enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,  // the default of every tween
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack,  // overshoots by about 10 % before settling
};

// Progress at elapsed fraction `t`: exactly 0 for t <= 0 and exactly 1 for t >= 1, so a tween
// lands on its end value whatever its ease. Out-back goes above 1 in between. Inline: every
// tween calls it every frame.
inline float Evaluate(Ease ease, float t) {
  if (!(t > 0)) return 0;  // NaN too
  if (t >= 1) return 1;
  const float u = 1 - t;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - u * u;
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - u * u * u;
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
    case Ease::InSine:
      return 1 - std::cos(t * 1.57079633f);
    case Ease::OutSine:
      return std::sin(t * 1.57079633f);
    case Ease::InOutSine:
      return 0.5f * (1 - std::cos(t * 3.14159265f));
    case Ease::OutBack: {
      constexpr float kBack = 1.70158f;  // overshoot
      return 1 - (kBack + 1) * u * u * u + kBack * u * u;
    }
  }
  return t;
}

}  // namespace eh::tween
