#pragma once
// Where the shadow map looks: an orthographic box along the light that holds everything the
// camera sees up to the shadow distance, plus the casters between that and the light.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eh::render {

class Camera;

struct ShadowFit {
  glm::mat4 view{1};        // world to light view space (OpenGL: looks along -z)
  glm::mat4 projection{1};  // light view space to clip space
  float radius = 0;         // [m] half the side of the box
  float depth = 0;          // [m] length of the box along the light
  float texel = 0;          // [m] world size of one texel
};

// Fits a `resolution`-texel map to the part of `camera`'s view nearer than `distance` [m], seen
// along the forward axis of `lightRotation`. The box reaches `casterReach` [m] further towards
// the light so tall casters outside the view still throw their shadows into it. Its centre is
// snapped to whole texels, so shadows do not crawl while the camera glides.
ShadowFit FitShadowMap(const Camera& camera, glm::quat lightRotation, float distance, int resolution,
                       float casterReach = 40);

// True when a sphere (world centre, radius) overlaps the box.
bool ShadowBoxHolds(const ShadowFit& fit, glm::vec3 center, float radius);

}  // namespace eh::render
