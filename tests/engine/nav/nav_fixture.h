#pragma once
// Small levels for the navigation tests, and geometric checks on paths.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/nav/build_input.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/path.h"

namespace eh::nav::test {

// Flat square ground of side 2 * `half` around the origin, for agents of radius 0.5.
inline BuildInput OpenGround(float half = 15) {
  BuildInput in;
  in.AddGroundRect({-half, -half}, {half, half});
  in.agentRadius = 0.5f;
  in.agentHeight = 2.0f;
  in.cellSize = 0.2f;
  in.tileSize = 32;
  return in;
}

// A closed square fence of four thin walls around the origin, ids first..first+3 (the wall at
// +x first).
inline void AddFenceRing(BuildInput& in, uint32_t first, float half) {
  const float t = 0.1f;
  in.obstacles.push_back(Obstacle::Box(first + 0, {half, 1, 0}, {t, 1, half + t}));
  in.obstacles.push_back(Obstacle::Box(first + 1, {-half, 1, 0}, {t, 1, half + t}));
  in.obstacles.push_back(Obstacle::Box(first + 2, {0, 1, half}, {half + t, 1, t}));
  in.obstacles.push_back(Obstacle::Box(first + 3, {0, 1, -half}, {half + t, 1, t}));
}

// Ground of side 2 * `half` with `count` boxes (turned) and cylinders strewn over it, ids from 1.
inline BuildInput Cluttered(uint64_t seed, float half = 20, int count = 30) {
  BuildInput in = OpenGround(half);
  Random random(seed);
  for (int i = 0; i < count; ++i) {
    const vec3 at{random.Range(-half + 2, half - 2), 1, random.Range(-half + 2, half - 2)};
    const auto id = static_cast<uint32_t>(i + 1);
    if (random.Value() < 0.6f) {
      in.obstacles.push_back(
          Obstacle::Box(id, at, {random.Range(0.3f, 3.0f), 1, random.Range(0.2f, 1.5f)}, random.Range(0.0f, 3.14f)));
    } else {
      in.obstacles.push_back(Obstacle::Cylinder(id, at, random.Range(0.3f, 1.2f), 2));
    }
  }
  return in;
}

inline std::unique_ptr<NavMesh> MustBuild(const BuildInput& in) {
  std::string error;
  auto mesh = NavMesh::Build(in, &error);
  if (!mesh) throw std::runtime_error(error);
  return mesh;
}

inline float Length(const std::vector<vec3>& points) {
  float total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += glm::distance(points[i - 1], points[i]);
  return total;
}

inline float Distance2D(vec3 a, vec3 b) { return glm::distance(vec2(a.x, a.z), vec2(b.x, b.z)); }

// Distance in x and z between segment [a, b] and point p.
inline float SegmentPointDistance(vec2 a, vec2 b, vec2 p) {
  const vec2 ab = b - a;
  const float len = glm::dot(ab, ab);
  const float t = len > 0 ? std::clamp(glm::dot(p - a, ab) / len, 0.0f, 1.0f) : 0.0f;
  return glm::distance(a + t * ab, p);
}

// Distance in x and z between segment [a, b] and the obstacle's footprint (0 when they touch).
inline float Clearance(vec3 a3, vec3 b3, const Obstacle& o) {
  const vec2 c{o.center.x, o.center.z};
  if (o.shape == ObstacleShape::kCylinder) {
    return std::max(0.0f, SegmentPointDistance({a3.x, a3.z}, {b3.x, b3.z}, c) - o.halfExtents.x);
  }
  // Into the box's own frame, where it is the rectangle [-h, h].
  const float cs = std::cos(o.yaw), sn = std::sin(o.yaw);
  auto local = [&](vec3 p) {
    const vec2 d = vec2(p.x, p.z) - c;
    // Inverse of the turn about +y by yaw: x' = x cos - z sin, z' = x sin + z cos.
    return vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
  };
  const vec2 a = local(a3), b = local(b3);
  const vec2 h{o.halfExtents.x, o.halfExtents.z};
  auto inside = [&](vec2 p) { return std::abs(p.x) <= h.x && std::abs(p.y) <= h.y; };
  auto pointToBox = [&](vec2 p) { return glm::length(glm::max(glm::abs(p) - h, vec2(0))); };
  if (inside(a) || inside(b)) return 0;
  // Crossing test against each box edge.
  const vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  auto cross = [](vec2 u, vec2 v) { return u.x * v.y - u.y * v.x; };
  float best = std::min(pointToBox(a), pointToBox(b));
  for (int i = 0; i < 4; ++i) {
    const vec2 p = corners[i], q = corners[(i + 1) % 4];
    const float d1 = cross(b - a, p - a), d2 = cross(b - a, q - a);
    const float d3 = cross(q - p, a - p), d4 = cross(q - p, b - p);
    if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0))) return 0;
    best = std::min(best, SegmentPointDistance(a, b, p));
  }
  return best;
}

// The smallest clearance of any segment of `path` from any of `obstacles`.
inline float PathClearance(const std::vector<vec3>& path, const std::vector<Obstacle>& obstacles) {
  float best = INFINITY;
  for (size_t i = 1; i < path.size(); ++i) {
    for (const Obstacle& o : obstacles) best = std::min(best, Clearance(path[i - 1], path[i], o));
  }
  return best;
}

}  // namespace eh::nav::test
