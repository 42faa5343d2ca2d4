#pragma once
// The scene's sun: a directional light shining along its object's forward (+z) axis, with the
// ambient light of the sky and the ground and a shadow map. The first enabled Light of a scene
// is the one drawn.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eh::render {

class Light : public Component {
 public:
  // Display colour of the direct light; alpha is ignored. The day and night tweens animate it.
  glm::vec4 color() const { return color_; }
  void SetColor(glm::vec4 color) { color_ = color; }

  float intensity = 1;                             // [Limit: >= 0] direct light multiplier
  glm::vec4 ambientSky{0.55f, 0.6f, 0.7f, 1};      // display colour reaching faces that look up
  glm::vec4 ambientGround{0.4f, 0.38f, 0.33f, 1};  // ... and faces that look down
  bool shadows = true;
  float shadowStrength = 0.8f;  // [0..1] share of the direct light a shadow takes away
  float shadowDistance = 45;    // [m] from the camera, beyond which nothing casts shadows
  int shadowResolution = 2048;  // [px] side of the shadow map [Limit: 256..8192]

  // World direction the light travels in (unit).
  vec3 direction() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderWorld;
  glm::vec4 color_{1, 0.96f, 0.9f, 1};
  int32_t slot_ = -1;
};

}  // namespace eh::render
