/*
 * Turns a camera's transform, lens and viewport into matrices, and converts points between the
 * world and the screen. The matrices are cached in the camera and checked against their inputs on
 * each use, so conversions go through Current() before they read the cached rectangle or matrices.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"

namespace eh::render {

void Camera::SetFieldOfView(float degrees) {
  // std::clamp would let a NaN through, so non-finite input becomes 60; 200 becomes 179.
  fieldOfView_ = std::isfinite(degrees) ? std::clamp(degrees, 1.0f, 179.0f) : 60.0f;
}

glm::ivec2 Camera::screenSize() const { return GetScreen(engine()).size; }

glm::vec4 Camera::pixelRect() const {
  const glm::vec2 s = glm::vec2(screenSize());
  const glm::vec4 v = glm::clamp(viewport, glm::vec4(0), glm::vec4(1));
  // At least one pixel each way keeps aspect() from dividing by zero. Viewport (0, 0.5, 1, 0.5) on
  // a 540x960 screen gives (0, 480, 540, 480).
  return {v.x * s.x, v.y * s.y, std::max(v.z * s.x, 1.0f), std::max(v.w * s.y, 1.0f)};
}

glm::vec2 Camera::pixelSize() const {
  const glm::vec4 r = pixelRect();
  return {r.z, r.w};
}

float Camera::aspect() const {
  const glm::vec2 s = pixelSize();
  return s.x / s.y;
}

const Camera::Matrices& Camera::Current() const {
  Matrices& m = matrices_;
  const glm::vec4 rect = pixelRect();
  const uint32_t version = transform().version();
  // The clip distances are public fields that can change without a call, so their values are
  // compared too.
  if (m.valid && m.version == version && m.rect == rect && m.fieldOfView == fieldOfView_ && m.nearClip == nearClip &&
      m.farClip == farClip) {
    return m;
  }
  const Transform& t = transform();
  const glm::mat4 inverse = glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(glm::mat4(1), -t.position());
  m.view = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * inverse;
  m.toWorld = glm::inverse(m.view);
  const float n = std::max(nearClip, 1e-3f);
  const float f = std::max(farClip, n * 1.001f);
  m.projection = glm::perspective(glm::radians(fieldOfView_), rect.z / rect.w, n, f);
  m.valid = true;
  m.version = version;
  m.rect = rect;
  m.fieldOfView = fieldOfView_;
  // Kept raw rather than as the clamped n and f, or a camera with clamped distances would miss the
  // cache on each call.
  m.nearClip = nearClip;
  m.farClip = farClip;
  return m;
}

glm::mat4 Camera::viewMatrix() const { return Current().view; }

glm::mat4 Camera::projectionMatrix() const { return Current().projection; }

vec3 Camera::WorldToViewportPoint(vec3 world) const {
  const Matrices& m = Current();
  const glm::vec4 view = m.view * glm::vec4(world, 1);
  const glm::vec4 clip = m.projection * view;
  float w = clip.w;
  // w nears 0 in the camera's own plane; the floor keeps the division finite and the sign of w.
  if (std::abs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
  const glm::vec2 ndc = glm::vec2(clip) / w;
  return {0.5f * ndc.x + 0.5f, 0.5f * ndc.y + 0.5f, -view.z};
}

vec3 Camera::WorldToScreenPoint(vec3 world) const {
  const vec3 v = WorldToViewportPoint(world);
  const glm::vec4 r = matrices_.rect;  // as the point was projected with
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

vec3 Camera::ScreenToWorldPoint(vec3 screen) const {
  const Matrices& m = Current();
  const glm::vec4 r = m.rect;
  const glm::vec2 ndc = 2.0f * (glm::vec2(screen) - glm::vec2(r.x, r.y)) / glm::vec2(r.z, r.w) - 1.0f;
  const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
  // At distance z half the picture is z * tan(fov / 2) high: 5.77 m at 10 m and 60 degrees.
  const glm::vec3 view{ndc.x * screen.z * tanHalf * (r.z / r.w), ndc.y * screen.z * tanHalf, -screen.z};
  return vec3(m.toWorld * glm::vec4(view, 1));
}

Ray Camera::ScreenPointToRay(vec2 screen) const {
  const vec3 origin = ScreenToWorldPoint({screen, std::max(nearClip, 1e-3f)});
  const vec3 far = ScreenToWorldPoint({screen, std::max(nearClip, 1e-3f) + 1});
  return {origin, glm::normalize(far - origin)};
}

void Camera::OnEnable() { RenderWorld::Of(scene()).Add(*this); }
void Camera::OnDisable() { RenderWorld::Of(scene()).Remove(*this); }

}  // namespace eh::render
