#pragma once
// Internal to engine/physics: solids moved along a straight line, and the first moment they
// touch another solid. Rays and sphere casts are a ball of radius 0 or r; continuous bodies
// cast their own solids. Rotation does not change during a cast.
#include "engine/physics/shape_geometry.h"

namespace eh::physics {

struct CastHit {
  float t = 0;                 // share of the motion travelled at first touch, in [0, 1]
  vec3 point{0};               // [m] world, on the target's surface
  vec3 normal{0};              // unit, the target's surface normal there (towards the mover)
  bool startedInside = false;  // touching already at t = 0
};

// The first touch of `mover`, translated by `motion`, with `target`. False when they never
// meet along the way. Exact for a ball (ray, sphere cast) against every kind, and for box
// against box; capsules and boxes against round targets are found to 0.1 mm.
bool Cast(const WorldShape& mover, vec3 motion, const WorldShape& target, CastHit& hit);

}  // namespace eh::physics
