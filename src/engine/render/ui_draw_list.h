#pragma once
// What the UI toolkit hands the renderer each frame: triangles in canvas space, already clipped
// to their masks on the CPU, grouped by texture, in draw order. Screen layers are in pixels of
// the window (origin bottom-left, y up); world layers are in canvas units placed by `model` and
// drawn with the world-UI camera on top of the 3D view.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/image.h"

namespace eh::render {

struct UiVertex {
  glm::vec2 position;  // canvas space
  glm::vec2 uv;        // [0..1], v down from the top row of the image
  glm::vec4 color;     // RGBA multiplier of the texel, straight alpha, applied as given: a colour
                       // as a designer picks it shows as that colour
};

struct UiDrawCommand {
  std::shared_ptr<const Image> texture;  // nullptr: plain colour
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct UiLayer {
  enum class Space { Screen, World };
  Space space = Space::Screen;
  glm::mat4 model{1};  // World: canvas space -> world space
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawCommand> commands;
};

struct UiDrawList {
  std::vector<UiLayer> layers;  // drawn in order; all World layers before the Screen ones
  void Clear() { layers.clear(); }
};

// How the renderer draws a list: consecutive commands (across layers of the same space) share
// one draw call while they use at most eight distinct textures between them, so grouping is a
// nicety, not a need. World layers are placed by `model` on the CPU and drawn, in order and
// without depth test, by the first camera with `drawsWorldUi` after its meshes (and not at all
// while no such camera is on); Screen layers are drawn over every camera. A command whose indices run past its layer is skipped with a
// warning.

}  // namespace eh::render
