#include "engine/nav/funnel.h"

#include <algorithm>

namespace eh::nav {

namespace {

// Twice the signed area of (a, b, c) in x and z; positive when c is to the right of a->b.
float TriArea2D(vec3 a, vec3 b, vec3 c) {
  const float abx = b.x - a.x, abz = b.z - a.z;
  const float acx = c.x - a.x, acz = c.z - a.z;
  return acx * abz - abx * acz;
}

// Detour's tolerance for treating two path points as one.
bool Same(vec3 a, vec3 b) {
  constexpr float kHair = 1.0f / 16384.0f;
  const vec3 d = a - b;
  return glm::dot(d, d) < kHair * kHair;
}

float DistanceToSegmentSq2D(vec3 p, vec3 a, vec3 b) {
  const float abx = b.x - a.x, abz = b.z - a.z;
  const float len = abx * abx + abz * abz;
  float t = abx * (p.x - a.x) + abz * (p.z - a.z);
  if (len > 0) t /= len;
  t = std::clamp(t, 0.0f, 1.0f);
  const float dx = a.x + t * abx - p.x, dz = a.z + t * abz - p.z;
  return dx * dx + dz * dz;
}

void Append(std::vector<vec3>& out, vec3 p) {
  if (out.empty() || !Same(out.back(), p)) out.push_back(p);
}

}  // namespace

void StringPull(vec3 start, vec3 end, const vec3* left, const vec3* right, int portalCount, std::vector<vec3>& out) {
  out.clear();
  Append(out, start);
  if (portalCount > 0) {
    vec3 apex = start, funnelLeft = start, funnelRight = start;
    int apexIndex = 0, leftIndex = 0, rightIndex = 0;
    // Each restart moves the apex on to a later portal, so the walk ends; the bound only stands
    // guard against a corridor of degenerate portals.
    const long long limit = static_cast<long long>(portalCount + 2) * (portalCount + 2) + 64;
    long long steps = 0;
    for (int i = 0; i <= portalCount && ++steps < limit; ++i) {
      vec3 l = end, r = end;  // past the last portal the funnel closes on the end
      if (i < portalCount) {
        l = left[i];
        r = right[i];
        // Starting on the first portal: it constrains nothing.
        constexpr float kOnPortal = 0.001f;
        if (i == 0 && DistanceToSegmentSq2D(apex, l, r) < kOnPortal * kOnPortal) continue;
      }
      if (TriArea2D(apex, funnelRight, r) <= 0) {
        if (Same(apex, funnelRight) || TriArea2D(apex, funnelLeft, r) > 0) {
          funnelRight = r;  // the funnel narrows
          rightIndex = i;
        } else {
          // The right side crossed the left: the left point is a corner.
          apex = funnelLeft;
          apexIndex = leftIndex;
          Append(out, apex);
          funnelLeft = funnelRight = apex;
          leftIndex = rightIndex = apexIndex;
          i = apexIndex;
          continue;
        }
      }
      if (TriArea2D(apex, funnelLeft, l) >= 0) {
        if (Same(apex, funnelLeft) || TriArea2D(apex, funnelRight, l) < 0) {
          funnelLeft = l;
          leftIndex = i;
        } else {
          apex = funnelRight;
          apexIndex = rightIndex;
          Append(out, apex);
          funnelLeft = funnelRight = apex;
          leftIndex = rightIndex = apexIndex;
          i = apexIndex;
          continue;
        }
      }
    }
  }
  Append(out, end);
}

}  // namespace eh::nav
