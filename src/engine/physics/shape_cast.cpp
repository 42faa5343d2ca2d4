#include "engine/physics/shape_cast.h"

#include <algorithm>
#include <cmath>

namespace eh::physics {
namespace {

constexpr float kTiny = 1e-12f;
constexpr float kTolerance = 1e-4f;  // [m] how close a stepped search must come to count as a touch
constexpr int kMaxAdvances = 64;

float Length2(vec3 v) { return glm::dot(v, v); }

vec3 Unit(vec3 v, vec3 fallback) {
  const float l2 = Length2(v);
  return l2 > kTiny ? v / std::sqrt(l2) : fallback;
}

// --- a point moving from o by d (t in [0, 1]) against convex solids; each gives the first t
// at which the point enters, for a point that starts outside.

bool PointBall(vec3 o, vec3 d, vec3 c, float r, float& t) {
  const vec3 m = o - c;
  const float b = glm::dot(m, d);
  const float cc = Length2(m) - r * r;
  if (b >= 0) return false;  // heading away (or along the surface)
  const float a = Length2(d);
  const float disc = b * b - a * cc;
  if (disc < 0 || a <= kTiny) return false;
  t = std::max(0.0f, (-b - std::sqrt(disc)) / a);
  return t <= 1;
}

// The side of the capsule p..q of radius r; its ends are balls.
bool PointCylinderSide(vec3 o, vec3 d, vec3 p, vec3 q, float r, float& t) {
  const vec3 ab = q - p, ao = o - p;
  const float abab = Length2(ab);
  if (abab <= kTiny) return false;
  const float abd = glm::dot(ab, d), abao = glm::dot(ab, ao);
  const float a = abab * Length2(d) - abd * abd;
  if (a <= kTiny * abab) return false;  // along the axis: only the ends can be met
  const float b = abab * glm::dot(ao, d) - abao * abd;
  const float c = abab * Length2(ao) - abao * abao - r * r * abab;
  const float disc = b * b - a * c;
  if (disc < 0) return false;
  const float s = (-b - std::sqrt(disc)) / a;
  if (s < 0 || s > 1) return false;
  const float y = abao + s * abd;
  if (y < 0 || y > abab) return false;
  t = s;
  return true;
}

bool PointCapsule(vec3 o, vec3 d, vec3 p, vec3 q, float r, float& t) {
  bool hit = false;
  float s;
  t = 2;
  if (PointCylinderSide(o, d, p, q, r, s) && s < t) t = s, hit = true;
  if (PointBall(o, d, p, r, s) && s < t) t = s, hit = true;
  if (PointBall(o, d, q, r, s) && s < t) t = s, hit = true;
  return hit;
}

// A box with half extents `half` along `axes` about `c`; `axis` gets the entered face's axis
// (signed, pointing out of the box).
bool PointBox(vec3 o, vec3 d, vec3 c, const glm::mat3& axes, vec3 half, float& t, vec3& normal) {
  const glm::mat3 toLocal = glm::transpose(axes);
  const vec3 lo = toLocal * (o - c), ld = toLocal * d;
  float enter = -INFINITY, leave = INFINITY;
  int face = 0;
  float side = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(ld[i]) <= kTiny) {
      if (std::abs(lo[i]) > half[i]) return false;
      continue;
    }
    float t0 = (-half[i] - lo[i]) / ld[i], t1 = (half[i] - lo[i]) / ld[i];
    float s = -1;  // entering through the -half face
    if (t0 > t1) std::swap(t0, t1), s = 1;
    if (t0 > enter) enter = t0, face = i, side = s;
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (enter < 0 || enter > 1) return false;
  t = enter;
  normal = axes[face] * side;
  return true;
}

// The box rounded by r: its three face slabs and twelve edge capsules.
bool PointRoundedBox(vec3 o, vec3 d, const WorldShape& box, float r, float& t) {
  bool hit = false;
  float s;
  vec3 n;
  t = 2;
  for (int i = 0; i < 3; ++i) {
    vec3 half = box.half;
    half[i] += r;
    if (PointBox(o, d, box.center, box.axes, half, s, n) && s < t) t = s, hit = true;
  }
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    for (float sj : {-1.0f, 1.0f}) {
      for (float sk : {-1.0f, 1.0f}) {
        const vec3 across = box.axes[j] * (sj * box.half[j]) + box.axes[k] * (sk * box.half[k]);
        const vec3 along = box.axes[i] * box.half[i];
        const vec3 p = box.center + across - along, q = box.center + across + along;
        if (PointCapsule(o, d, p, q, r, s) && s < t) t = s, hit = true;
      }
    }
  }
  return hit;
}

// --- distances between the moving mover at t and the target, radii taken off: convex in t,
// and changing by at most |motion| per unit of t.

float CoreGap(const WorldShape& mover, vec3 motion, const WorldShape& target, float t) {
  const vec3 shift = motion * t;
  if (mover.round() && target.round()) {
    vec3 pm, po;
    ClosestPointsOfSegments(mover.a + shift, mover.b + shift, target.a, target.b, pm, po);
    return glm::length(pm - po) - mover.radius - target.radius;
  }
  vec3 onSeg, onBox;
  if (mover.round()) {
    return std::sqrt(ClosestPointsSegmentBox(target, mover.a + shift, mover.b + shift, onSeg, onBox)) - mover.radius;
  }
  // A moving box against a round target: the target moves the other way.
  return std::sqrt(ClosestPointsSegmentBox(mover, target.a - shift, target.b - shift, onSeg, onBox)) - target.radius;
}

// Steps towards the first touch by the larger of two moves that cannot pass it: the gap over
// the speed, and (the gap being convex in t) where the line through the last two gaps reaches
// zero. A gap that stops shrinking means the nearest approach went by without a touch.
bool Advance(const WorldShape& mover, vec3 motion, const WorldShape& target, float& t) {
  const float speed = glm::length(motion);
  t = 0;
  float gap = CoreGap(mover, motion, target, 0);
  if (gap <= 0) return true;
  if (speed <= kTiny) return false;
  float lastT = -1, lastGap = 0;
  for (int i = 0; i < kMaxAdvances; ++i) {
    if (gap <= kTolerance) return true;
    float next = t + gap / speed;
    if (lastT >= 0 && lastGap > gap) next = std::max(next, t + gap * (t - lastT) / (lastGap - gap));
    if (next > 1) return false;
    const float nextGap = CoreGap(mover, motion, target, next);
    if (nextGap >= gap) return false;
    lastT = t, lastGap = gap;
    t = next, gap = nextGap;
  }
  return gap <= 10 * kTolerance;
}

float BoxRadiusOn(const WorldShape& box, vec3 n) {
  return box.half.x * std::abs(glm::dot(box.axes[0], n)) + box.half.y * std::abs(glm::dot(box.axes[1], n)) +
         box.half.z * std::abs(glm::dot(box.axes[2], n));
}

// Boxes overlap exactly when they overlap on all fifteen axes, and translation does not turn
// the axes: the touch is the latest entry over the axes, if it comes before the earliest exit.
bool BoxBoxCast(const WorldShape& m, vec3 motion, const WorldShape& o, CastHit& hit) {
  vec3 axes[15];
  int count = 0;
  for (int i = 0; i < 3; ++i) axes[count++] = m.axes[i];
  for (int i = 0; i < 3; ++i) axes[count++] = o.axes[i];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const vec3 n = glm::cross(m.axes[i], o.axes[j]);
      if (Length2(n) > 1e-8f) axes[count++] = glm::normalize(n);
    }
  }
  float enter = -INFINITY, leave = INFINITY;
  vec3 normal{0};
  for (int k = 0; k < count; ++k) {
    const vec3 n = axes[k];
    const float reach = BoxRadiusOn(m, n) + BoxRadiusOn(o, n);
    const float gap = glm::dot(m.center - o.center, n);  // mover's offset along n
    const float v = glm::dot(motion, n);
    if (std::abs(v) <= kTiny) {
      if (std::abs(gap) > reach) return false;
      continue;
    }
    float t0 = (-reach - gap) / v, t1 = (reach - gap) / v;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) enter = t0, normal = v > 0 ? -n : n;
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (leave < 0 || enter > 1) return false;
  hit.startedInside = enter <= 0;
  hit.t = std::max(enter, 0.0f);
  hit.normal = hit.startedInside ? Unit(-motion, kUp) : normal;
  hit.point = ClosestPoint(o, m.center + motion * hit.t);
  return true;
}

// Point and normal of a touch at hit.t, from the nearest features there.
void Describe(const WorldShape& mover, vec3 motion, const WorldShape& target, CastHit& hit) {
  const vec3 shift = motion * hit.t;
  const vec3 back = Unit(-motion, kUp);
  if (mover.round() && target.round()) {
    vec3 pm, po;
    ClosestPointsOfSegments(mover.a + shift, mover.b + shift, target.a, target.b, pm, po);
    hit.normal = Unit(pm - po, back);
    hit.point = po + hit.normal * target.radius;
    return;
  }
  vec3 onSeg, onBox;
  if (mover.round()) {
    ClosestPointsSegmentBox(target, mover.a + shift, mover.b + shift, onSeg, onBox);
    hit.point = onBox;
    if (Length2(onSeg - onBox) > 1e-10f) {
      hit.normal = glm::normalize(onSeg - onBox);
      return;
    }
    // Touching the box itself (a ray): the face it came through.
    const vec3 local = glm::transpose(target.axes) * (onBox - target.center);
    int face = 0;
    float best = -INFINITY;
    for (int i = 0; i < 3; ++i) {
      const float depth = std::abs(local[i]) - target.half[i];
      if (depth > best) best = depth, face = i;
    }
    hit.normal = target.axes[face] * (local[face] >= 0 ? 1.0f : -1.0f);
    return;
  }
  ClosestPointsSegmentBox(mover, target.a - shift, target.b - shift, onSeg, onBox);
  hit.normal = Unit(onBox - onSeg, back);
  hit.point = onSeg + shift + hit.normal * target.radius;
}

}  // namespace

bool Cast(const WorldShape& mover, vec3 motion, const WorldShape& target, CastHit& hit) {
  hit = CastHit{};
  if (!mover.round() && !target.round()) return BoxBoxCast(mover, motion, target, hit);
  if (CoreGap(mover, motion, target, 0) <= 0) {
    hit.startedInside = true;
    hit.t = 0;
    Describe(mover, motion, target, hit);
    return true;
  }
  float t = 0;
  bool met;
  if (mover.round() && Length2(mover.b - mover.a) <= kTiny) {
    // A ball: a point against the target grown by the ball's radius.
    if (target.round()) {
      met = PointCapsule(mover.a, motion, target.a, target.b, target.radius + mover.radius, t);
    } else if (mover.radius > kTolerance) {
      met = PointRoundedBox(mover.a, motion, target, mover.radius, t);
    } else {
      vec3 n;
      met = PointBox(mover.a, motion, target.center, target.axes, target.half + vec3(mover.radius), t, n);
    }
  } else {
    met = Advance(mover, motion, target, t);
  }
  if (!met) return false;
  hit.t = t;
  Describe(mover, motion, target, hit);
  return true;
}

}  // namespace eh::physics
