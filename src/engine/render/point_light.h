#pragma once
// A light shining from its object's position in every direction (a campfire, a torch): full at
// the light, fading smoothly to nothing at `range`. It casts no shadows and leaves unlit
// materials alone. A frame draws at most kMaxPointLights (render_frame.h) of them: those
// nearest the main camera among the ones whose reach it sees; a flicker is the game's to animate
// (intensity, range, colour).
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace eh::render {

class PointLight : public Component {
 public:
  glm::vec4 color{1, 0.7f, 0.4f, 1};  // display colour; alpha is ignored
  float intensity = 1;                // [Limit: >= 0] multiplier of the colour at the light
  float range = 6;                    // [m] [Limit: > 0] where its light has faded to nothing

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderWorld;
  int32_t slot_ = -1;
};

}  // namespace eh::render
