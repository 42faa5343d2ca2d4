/*
 * Fits an orthographic box around the camera's view for the shadow map and tests spheres against
 * it. The view's eight corners give a bounding sphere, whose centre is snapped to texels and whose
 * radius sizes the box.
 */
#include "engine/render/shadow_fit.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera.h"

namespace eh::render {

ShadowFit FitShadowMap(const Camera& camera, glm::quat lightRotation, float distance, int resolution,
                       float casterReach) {
  const float nearZ = std::max(camera.nearClip, 1e-3f);
  // The far plane stays at least 1 cm beyond the near one, so the clamp limits are in order and
  // the view has depth.
  const float farZ = std::clamp(distance, nearZ + 0.01f, std::max(camera.farClip, nearZ + 0.01f));
  const glm::vec4 r = camera.pixelRect();
  glm::vec3 corners[8];
  int n = 0;
  for (float z : {nearZ, farZ}) {
    for (glm::vec2 c :
         {glm::vec2(r.x, r.y), glm::vec2(r.x + r.z, r.y), glm::vec2(r.x, r.y + r.w), glm::vec2(r.x + r.z, r.y + r.w)}) {
      corners[n++] = camera.ScreenToWorldPoint({c, z});
    }
  }
  glm::vec3 center(0);
  for (const glm::vec3& c : corners) center += c / 8.0f;
  float radius = 0;
  for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - center));
  // Whole metres: the box keeps its size while the camera turns, so texels keep theirs.
  radius = std::ceil(radius);

  ShadowFit fit;
  fit.radius = radius;
  // A radius of 32 m on 1024 texels gives 64 / 1024 = 0.0625 m per texel.
  fit.texel = 2 * radius / static_cast<float>(std::max(resolution, 1));
  const glm::mat3 basis = glm::mat3_cast(glm::normalize(lightRotation));
  // Snap the centre across the light to whole texels.
  glm::vec3 local = glm::transpose(basis) * center;
  local.x = std::floor(local.x / fit.texel) * fit.texel;
  local.y = std::floor(local.y / fit.texel) * fit.texel;
  center = basis * local;

  const float reach = std::max(casterReach, 0.0f);
  const glm::vec3 eye = center - basis[2] * (radius + reach);
  glm::mat4 placement(basis);
  placement[3] = glm::vec4(eye, 1);
  // The light looks along its +z axis but the view must look along -z, hence the flip.
  fit.view = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(placement);
  fit.depth = 2 * radius + reach;
  fit.projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, fit.depth);
  return fit;
}

bool ShadowBoxHolds(const ShadowFit& fit, glm::vec3 center, float radius) {
  // After the flip, -v.z is the distance in front of the eye.
  const glm::vec3 v = glm::vec3(fit.view * glm::vec4(center, 1));
  const float reach = fit.radius + radius;
  return std::abs(v.x) <= reach && std::abs(v.y) <= reach && -v.z >= -radius && -v.z <= fit.depth + radius;
}

}  // namespace eh::render
