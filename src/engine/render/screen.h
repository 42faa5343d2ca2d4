#pragma once
// The surface the game is drawn on: the window's drawable size in pixels, or a set size in a
// headless run. Cameras and canvases read it through the engine, so world-to-screen and UI
// layout give the same answers with and without a window.
#include <glm/glm.hpp>

namespace eh {
class Engine;
}

namespace eh::render {

struct Screen {
  glm::ivec2 size{540, 960};  // [px] drawable pixels, width and height [Limit: >= 1]
  float pixelsPerPoint = 1;   // drawable pixels per window point (2 on a high-DPI display)
};

// The engine's screen, or the default phone-shaped 540x960 when none was set.
const Screen& GetScreen(const Engine& engine);
// Sets the engine's screen; sizes below 1 px are raised to 1.
void SetScreen(Engine& engine, Screen screen);

}  // namespace eh::render
