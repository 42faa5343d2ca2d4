#pragma once
// How a renderer paints one submesh. Each MeshRenderer holds its own materials (values, not
// shared), so changing one object's colour never changes another's; renderers of one mesh with
// different colours or offsets are still drawn in one instanced call.
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/image.h"

namespace eh::render {

struct Material {
  glm::vec4 color{1};                    // display RGBA, times the mesh's vertex colours; alpha < 1 blends
  std::shared_ptr<const Image> texture;  // nullptr: none (white)
  glm::vec2 textureOffset{0};            // [uv] added to the mesh's uv; move it to scroll a surface
  glm::vec2 textureScale{1};             // uv multiplier (tiling)
  bool unlit = false;                    // shown at full colour: no light, shadow or fog (flames, glows)

  bool transparent() const { return color.a < 1.0f; }
};

}  // namespace eh::render
