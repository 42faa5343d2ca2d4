#pragma once
// Internal to engine/physics: collide-and-slide for things that walk (character controllers,
// MovePosition of bodies). The move is cut into steps no longer than half the mover's thinnest
// part, so it cannot pass through a wall, and after each step the mover is pushed out of every
// obstacle it entered. The part of a step that ran into a surface is taken away by that push,
// which leaves the slide along it.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/shape_geometry.h"

namespace eh::physics {

struct SlideOptions {
  // Cosine of the steepest surface that counts as ground; a push whose up part reaches it
  // is ground (CollisionFlags below). Below -1: no ground at all (bodies).
  float walkableCos = -2;
  // Steeper surfaces push sideways only, so a walker cannot climb a wall by leaning on it.
  bool sidewaysOffSteep = false;
};

struct SlideResult {
  vec3 offset{0};     // [m] how far the mover went
  uint8_t flags = 0;  // CollisionFlags bits
};

// Moves `shapes` (translated in place, all together) by `motion` among `obstacles`.
SlideResult Slide(std::span<WorldShape> shapes, const std::vector<const WorldShape*>& obstacles, vec3 motion,
                  const SlideOptions& options);

}  // namespace eh::physics
