/*
 * Advances a group of shapes step by step and pushes the whole group whenever one of them overlaps
 * an obstacle. Each push moves all shapes alike, so the group stays rigid, and is added to the
 * offset, which ends as the sum of steps and pushes.
 */
#include "engine/physics/mover.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/character_controller.h"

namespace eh::physics {
namespace {

constexpr int kMaxSteps = 64;
constexpr int kPasses = 4;
constexpr float kShortestStep = 0.02f;  // [m] movers thinner than this still step this far

void TranslateAll(std::span<WorldShape> shapes, vec3 d) {
  for (WorldShape& s : shapes) s.Translate(d);
}

}  // namespace

SlideResult Slide(std::span<WorldShape> shapes, const std::vector<const WorldShape*>& obstacles, vec3 motion,
                  const SlideOptions& options) {
  SlideResult result;
  if (shapes.empty()) return result;
  float thinnest = INFINITY;
  for (const WorldShape& s : shapes) thinnest = std::min(thinnest, s.MinThickness());
  const float maxStep = std::max(0.5f * thinnest, kShortestStep);
  const float distance = glm::length(motion);
  // At least one step, so a zero motion still gets pushed out of overlaps. With a thinnest part of
  // 0.6 m, maxStep is 0.3 m and a move of 1 m takes 4 steps of 0.25 m.
  const int steps = std::clamp(static_cast<int>(std::ceil(distance / maxStep)), 1, kMaxSteps);
  const vec3 step = motion / static_cast<float>(steps);

  for (int i = 0; i < steps; ++i) {
    TranslateAll(shapes, step);
    result.offset += step;
    // A push out of one obstacle can lead into another, so the obstacles are gone through again
    // until a pass finds no overlap.
    for (int pass = 0; pass < kPasses; ++pass) {
      bool pushed = false;
      for (const WorldShape* obstacle : obstacles) {
        for (const WorldShape& s : shapes) {
          vec3 push;
          if (!Penetration(s, *obstacle, push)) continue;
          const float depth = glm::length(push);
          const vec3 n = push / depth;
          const bool ground = n.y >= options.walkableCos;
          if (ground) {
            result.flags |= kCollidedBelow;
          } else if (n.y < -0.5f) {
            result.flags |= kCollidedAbove;
          } else {
            result.flags |= kCollidedSides;
          }
          if (!ground && options.sidewaysOffSteep && push.y > 0) {
            // Leave a steep surface horizontally: the shortest sideways move that clears the
            // same depth along its normal.
            const float across2 = n.x * n.x + n.z * n.z;
            // For n = (0.8, 0.6, 0) and depth 0.1, across2 is 0.64 and the push 0.125 along x,
            // which is 0.1 along n. A nearly vertical normal keeps its own push, as the division
            // would make the sideways one huge.
            if (across2 >= 0.01f) push = vec3(n.x, 0, n.z) * (depth / across2);
          }
          TranslateAll(shapes, push);
          result.offset += push;
          pushed = true;
        }
      }
      if (!pushed) break;
    }
  }
  return result;
}

}  // namespace eh::physics
