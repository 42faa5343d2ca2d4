#pragma once
// Internal to engine/physics: colliders as solids in world space and the exact tests between
// them that queries, triggers and movers use. No Bullet here.
//
// Spheres and capsules are "round": every point within `radius` of the segment a..b (a == b
// for a sphere). Boxes are a centre, three unit axes and half extents.
#include <glm/mat3x3.hpp>

#include "engine/core/math.h"
#include "engine/physics/collider_shape.h"

namespace eh::physics {

struct Aabb {
  vec3 min{0};
  vec3 max{0};

  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
  Aabb Expanded(float by) const { return {min - vec3(by), max + vec3(by)}; }
  Aabb Translated(vec3 d) const { return {min + d, max + d}; }
  static Aabb Union(const Aabb& a, const Aabb& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }
};

struct WorldShape {
  ColliderShape kind = ColliderShape::Sphere;
  vec3 center{0};     // every kind: the middle of the solid
  vec3 a{0}, b{0};    // round: the core segment
  float radius = 0;   // round
  glm::mat3 axes{1};  // box: columns are the box's unit axes in world space
  vec3 half{0};       // box: half extents along those axes

  bool round() const { return kind != ColliderShape::Box; }
  Aabb Bounds() const;
  void Translate(vec3 d);
  float Volume() const;
  // Thickness of the thinnest part (sphere and capsule: diameter; box: smallest extent).
  float MinThickness() const;

  static WorldShape Sphere(vec3 center, float radius);
  static WorldShape Capsule(vec3 a, vec3 b, float radius);
  static WorldShape Box(vec3 center, const glm::mat3& axes, vec3 half);
};

vec3 ClosestPointOnSegment(vec3 p, vec3 a, vec3 b);
// Closest points of segments a0..a1 and b0..b1.
void ClosestPointsOfSegments(vec3 a0, vec3 a1, vec3 b0, vec3 b1, vec3& onA, vec3& onB);
// Closest points of segment a..b and a box; returns their squared distance (0 when they meet).
float ClosestPointsSegmentBox(const WorldShape& box, vec3 a, vec3 b, vec3& onSegment, vec3& onBox);

// The point of the solid nearest to `p`; `p` itself when it lies inside.
vec3 ClosestPoint(const WorldShape& s, vec3 p);
// True when the solids share at least one point (touching counts).
bool Overlap(const WorldShape& x, const WorldShape& y);
// True when the solid meets a sphere (touching counts).
bool OverlapSphere(const WorldShape& s, vec3 center, float radius);
// The shortest translation of `mover` that separates it from `obstacle`, when they overlap by
// more than a touch. False (push untouched) when they are apart.
bool Penetration(const WorldShape& mover, const WorldShape& obstacle, vec3& push);

}  // namespace eh::physics
