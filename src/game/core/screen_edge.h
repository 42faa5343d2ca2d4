#pragma once
// Where a world point falls on a camera's screen, and the way to the screen's edge. The
// campfire's indicator and the tutorial's pointer both stand just inside the edge, on the line
// from the player towards what they point at, so that the player sees which way to go.
//
// Pitfalls: the walk follows the line through `toward` in steps of one metre and gives up after
// 200 (a camera that sees the horizon has rays that never leave the screen); a start that is
// off screen already, or a direction of no length, has no way to the edge.
#include <optional>

#include "engine/core/math.h"

namespace eh::render {
class Camera;
}

namespace eh::game {

// `_point` projects inside the camera's screen (x and y strictly inside, in pixels; the depth is
// not tested). True without a camera: nothing can be off a screen that is not there.
bool IsOnScreen(const render::Camera* _camera, vec3 _point);

// The point `_inside` metres [Limit: >= 0] back from the first point off screen on the walk from
// `_from` towards `_toward`; none when the walk cannot start (no direction: `_toward` within
// 1e-5 m of `_from`) or finds no edge. A start off screen gives the start moved back `_inside`.
std::optional<vec3> ScreenEdgePoint(const render::Camera* _camera, vec3 _from, vec3 _toward, float _inside);

}  // namespace eh::game
