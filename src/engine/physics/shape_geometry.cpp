#include "engine/physics/shape_geometry.h"

#include <algorithm>
#include <cmath>

namespace eh::physics {
namespace {

constexpr float kTiny = 1e-12f;
// Overlaps shallower than this are touches: pushing them apart would only chase rounding.
constexpr float kMinDepth = 1e-6f;

float Length2(vec3 v) { return glm::dot(v, v); }

// Projection of a box onto the unit axis n, as a half width around the centre's projection.
float BoxRadiusOn(const WorldShape& box, vec3 n) {
  return box.half.x * std::abs(glm::dot(box.axes[0], n)) + box.half.y * std::abs(glm::dot(box.axes[1], n)) +
         box.half.z * std::abs(glm::dot(box.axes[2], n));
}

// Separating-axis search: feeds each candidate axis to `axis(n)`, which returns false to stop
// early (separated).
struct AxisSearch {
  float bestDepth = INFINITY;
  vec3 bestPush{0};
  // Mover's interval [m0, m1] against the obstacle's [o0, o1] on axis n. False when apart.
  bool Test(vec3 n, float m0, float m1, float o0, float o1) {
    const float up = o1 - m0;    // move the mover along +n until its low end clears the top
    const float down = m1 - o0;  // or along -n until its high end clears the bottom
    if (up < 0 || down < 0) return false;
    if (up < bestDepth) bestDepth = up, bestPush = n * up;
    if (down < bestDepth) bestDepth = down, bestPush = -n * down;
    return true;
  }
};

bool NormalizeAxis(vec3& n) {
  const float l2 = Length2(n);
  if (l2 < 1e-10f) return false;
  n /= std::sqrt(l2);
  return true;
}

// Box against box: every one of the 15 axes overlaps, and the least overlap is the push.
bool BoxBox(const WorldShape& m, const WorldShape& o, AxisSearch* search) {
  vec3 axes[15];
  int count = 0;
  for (int i = 0; i < 3; ++i) axes[count++] = m.axes[i];
  for (int i = 0; i < 3; ++i) axes[count++] = o.axes[i];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      vec3 n = glm::cross(m.axes[i], o.axes[j]);
      if (NormalizeAxis(n)) axes[count++] = n;
    }
  }
  AxisSearch local;
  AxisSearch& s = search ? *search : local;
  for (int k = 0; k < count; ++k) {
    const vec3 n = axes[k];
    const float cm = glm::dot(m.center, n), rm = BoxRadiusOn(m, n);
    const float co = glm::dot(o.center, n), ro = BoxRadiusOn(o, n);
    if (!s.Test(n, cm - rm, cm + rm, co - ro, co + ro)) return false;
  }
  return true;
}

// A round solid whose core segment reaches into a box: the push out along the box's faces or
// the axes across the segment, whichever is least.
vec3 DeepRoundOutOfBox(const WorldShape& r, const WorldShape& box) {
  vec3 axes[6];
  int count = 0;
  for (int i = 0; i < 3; ++i) axes[count++] = box.axes[i];
  const vec3 d = r.b - r.a;
  for (int i = 0; i < 3; ++i) {
    vec3 n = glm::cross(d, box.axes[i]);
    if (NormalizeAxis(n)) axes[count++] = n;
  }
  AxisSearch s;
  for (int k = 0; k < count; ++k) {
    const vec3 n = axes[k];
    const float pa = glm::dot(r.a, n), pb = glm::dot(r.b, n);
    const float cb = glm::dot(box.center, n), rb = BoxRadiusOn(box, n);
    s.Test(n, std::min(pa, pb) - r.radius, std::max(pa, pb) + r.radius, cb - rb, cb + rb);
  }
  return s.bestPush;
}

bool RoundOutOfBox(const WorldShape& r, const WorldShape& box, vec3& push) {
  vec3 onSeg, onBox;
  const float d2 = ClosestPointsSegmentBox(box, r.a, r.b, onSeg, onBox);
  if (d2 >= r.radius * r.radius) return false;
  if (d2 > kTiny) {
    const float dist = std::sqrt(d2);
    const float depth = r.radius - dist;
    if (depth <= kMinDepth) return false;
    push = (onSeg - onBox) * (depth / dist);
    return true;
  }
  push = DeepRoundOutOfBox(r, box);
  return Length2(push) > kMinDepth * kMinDepth;
}

bool RoundOutOfRound(const WorldShape& m, const WorldShape& o, vec3& push) {
  vec3 pm, po;
  ClosestPointsOfSegments(m.a, m.b, o.a, o.b, pm, po);
  const float reach = m.radius + o.radius;
  vec3 d = pm - po;
  const float d2 = Length2(d);
  if (d2 >= reach * reach) return false;
  float dist = std::sqrt(d2);
  if (reach - dist <= kMinDepth) return false;
  if (dist < 1e-6f) {
    // Core lines cross: leave sideways from the obstacle's middle, or upwards.
    d = m.center - o.center;
    d.y = 0;
    if (Length2(d) < kTiny) d = kUp;
    d = glm::normalize(d);
    dist = 0;
  } else {
    d /= dist;
  }
  push = d * (reach - dist);
  return true;
}

}  // namespace

// ------------------------------------------------------------------------------ shapes

WorldShape WorldShape::Sphere(vec3 center, float radius) {
  WorldShape s;
  s.kind = ColliderShape::Sphere;
  s.center = s.a = s.b = center;
  s.radius = radius;
  return s;
}

WorldShape WorldShape::Capsule(vec3 a, vec3 b, float radius) {
  WorldShape s;
  s.kind = ColliderShape::Capsule;
  s.a = a;
  s.b = b;
  s.center = 0.5f * (a + b);
  s.radius = radius;
  return s;
}

WorldShape WorldShape::Box(vec3 center, const glm::mat3& axes, vec3 half) {
  WorldShape s;
  s.kind = ColliderShape::Box;
  s.center = center;
  s.axes = axes;
  s.half = half;
  return s;
}

Aabb WorldShape::Bounds() const {
  if (round()) return {glm::min(a, b) - vec3(radius), glm::max(a, b) + vec3(radius)};
  const vec3 e = glm::abs(axes[0]) * half.x + glm::abs(axes[1]) * half.y + glm::abs(axes[2]) * half.z;
  return {center - e, center + e};
}

void WorldShape::Translate(vec3 d) {
  center += d;
  a += d;
  b += d;
}

float WorldShape::Volume() const {
  constexpr float kPi = 3.14159265f;
  if (!round()) return 8 * half.x * half.y * half.z;
  return kPi * radius * radius * (glm::length(b - a) + 4.0f / 3.0f * radius);
}

float WorldShape::MinThickness() const {
  if (round()) return 2 * radius;
  return 2 * std::min({half.x, half.y, half.z});
}

// ----------------------------------------------------------------------- closest points

vec3 ClosestPointOnSegment(vec3 p, vec3 a, vec3 b) {
  const vec3 d = b - a;
  const float l2 = Length2(d);
  if (l2 <= kTiny) return a;
  const float t = std::clamp(glm::dot(p - a, d) / l2, 0.0f, 1.0f);
  return a + d * t;
}

void ClosestPointsOfSegments(vec3 a0, vec3 a1, vec3 b0, vec3 b1, vec3& onA, vec3& onB) {
  const vec3 d1 = a1 - a0, d2 = b1 - b0, r = a0 - b0;
  const float a = Length2(d1), e = Length2(d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  if (a <= kTiny && e <= kTiny) {
    // two points
  } else if (a <= kTiny) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  onA = a0 + d1 * s;
  onB = b0 + d2 * t;
}

// The squared distance from the segment to the box is a convex, piecewise quadratic function
// of the segment parameter, with pieces split where the segment crosses a face plane. Each
// piece is minimised exactly, so the result needs no iteration.
float ClosestPointsSegmentBox(const WorldShape& box, vec3 a, vec3 b, vec3& onSegment, vec3& onBox) {
  const glm::mat3 toLocal = glm::transpose(box.axes);
  const vec3 p0 = toLocal * (a - box.center);
  const vec3 d = toLocal * (b - a);
  const vec3 h = box.half;

  float ts[8] = {0, 1};
  int n = 2;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) <= kTiny) continue;
    for (float bound : {-h[i], h[i]}) {
      const float t = (bound - p0[i]) / d[i];
      if (t > 0 && t < 1) ts[n++] = t;
    }
  }
  for (int i = 1; i < n; ++i) {  // a handful of values: insertion sort
    for (int k = i; k > 0 && ts[k] < ts[k - 1]; --k) std::swap(ts[k], ts[k - 1]);
  }

  float best = INFINITY, bestT = 0;
  vec3 bestQ{0};
  for (int k = 0; k + 1 < n; ++k) {
    const float t0 = ts[k], t1 = ts[k + 1];
    const float mid = 0.5f * (t0 + t1);
    float num = 0, den = 0;
    for (int i = 0; i < 3; ++i) {
      const float x = p0[i] + mid * d[i];
      if (x > h[i] || x < -h[i]) {
        const float target = x > h[i] ? h[i] : -h[i];
        den += d[i] * d[i];
        num += d[i] * (target - p0[i]);
      }
    }
    const float t = den > kTiny ? std::clamp(num / den, t0, t1) : mid;
    const vec3 x = p0 + d * t;
    const vec3 q = glm::clamp(x, -h, h);
    const float dist2 = Length2(x - q);
    if (dist2 < best) best = dist2, bestT = t, bestQ = q;
  }
  onSegment = a + (b - a) * bestT;
  onBox = box.center + box.axes * bestQ;
  return best;
}

vec3 ClosestPoint(const WorldShape& s, vec3 p) {
  if (s.round()) {
    const vec3 c = ClosestPointOnSegment(p, s.a, s.b);
    const vec3 d = p - c;
    const float l2 = Length2(d);
    if (l2 <= s.radius * s.radius) return p;
    return c + d * (s.radius / std::sqrt(l2));
  }
  const vec3 local = glm::transpose(s.axes) * (p - s.center);
  return s.center + s.axes * glm::clamp(local, -s.half, s.half);
}

// ------------------------------------------------------------------------------- tests

bool Overlap(const WorldShape& x, const WorldShape& y) {
  if (x.round() && y.round()) {
    vec3 px, py;
    ClosestPointsOfSegments(x.a, x.b, y.a, y.b, px, py);
    const float reach = x.radius + y.radius;
    return Length2(px - py) <= reach * reach;
  }
  if (x.round() || y.round()) {
    const WorldShape& r = x.round() ? x : y;
    const WorldShape& box = x.round() ? y : x;
    vec3 onSeg, onBox;
    return ClosestPointsSegmentBox(box, r.a, r.b, onSeg, onBox) <= r.radius * r.radius;
  }
  return BoxBox(x, y, nullptr);
}

bool OverlapSphere(const WorldShape& s, vec3 center, float radius) {
  if (s.round()) {
    const float reach = s.radius + radius;
    return Length2(center - ClosestPointOnSegment(center, s.a, s.b)) <= reach * reach;
  }
  return Length2(center - ClosestPoint(s, center)) <= radius * radius;
}

bool Penetration(const WorldShape& mover, const WorldShape& obstacle, vec3& push) {
  if (mover.round() && obstacle.round()) return RoundOutOfRound(mover, obstacle, push);
  if (mover.round()) return RoundOutOfBox(mover, obstacle, push);
  if (obstacle.round()) {
    vec3 out;
    if (!RoundOutOfBox(obstacle, mover, out)) return false;
    push = -out;
    return true;
  }
  AxisSearch s;
  if (!BoxBox(mover, obstacle, &s) || s.bestDepth <= kMinDepth) return false;
  push = s.bestPush;
  return true;
}

}  // namespace eh::physics
