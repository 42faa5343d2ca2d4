#include "game/core/screen_edge.h"

#include <glm/geometric.hpp>

#include "engine/render/camera.h"

namespace eh::game {
namespace {
constexpr float kStep = 1;             // [m] of the walk to the screen's edge
constexpr int kMaxSteps = 200;         // a ray that never leaves the screen (a camera seeing the horizon)
constexpr float kNoDirection = 1e-5f;  // [m]
}  // namespace

bool IsOnScreen(const render::Camera* _camera, vec3 _point) {
  if (!_camera) return true;
  const vec3 screen = _camera->WorldToScreenPoint(_point);
  const glm::ivec2 size = _camera->screenSize();
  return screen.x > 0 && screen.y > 0 && screen.x < static_cast<float>(size.x) && screen.y < static_cast<float>(size.y);
}

std::optional<vec3> ScreenEdgePoint(const render::Camera* _camera, vec3 _from, vec3 _toward, float _inside) {
  const vec3 toward = _toward - _from;
  const float length = glm::length(toward);
  if (length <= kNoDirection) return std::nullopt;
  const vec3 dir = toward / length;
  vec3 p = _from;
  int steps = 0;
  while (IsOnScreen(_camera, p)) {
    if (++steps > kMaxSteps) return std::nullopt;
    p += dir * kStep;
  }
  return p - dir * _inside;
}

}  // namespace eh::game
