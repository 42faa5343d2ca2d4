#pragma once
// The scene's UI: its canvases and the draw list the renderer takes from them each frame.
//
// Each frame, after Engine::Frame and before rendering, the app calls
//   ui::UiSystem::Of(scene).BuildDrawList(drawableSizeInPixels, drawList);
// and hands `drawList` to the renderer. Headless runs need not call it: everything game logic
// reads (fills, offsets, texts, active states, rectangles) is there without drawing.
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_system.h"
#include "engine/render/ui_draw_list.h"

namespace eh {
class Scene;
}

namespace eh::ui {

class Canvas;

class UiSystem final : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene) : SceneSystem(scene) {}
  static UiSystem& Of(Scene& scene);

  // [px] the window's drawable size, which screen canvases fill; 1080x1920 until told.
  glm::vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(glm::vec2 pixels);

  // Sets the screen size, then fills `out` with one layer per root canvas that draws anything:
  // world canvases first, then screen canvases in sort order. Layers and their buffers are
  // reused, so a steady UI allocates nothing per frame.
  void BuildDrawList(glm::vec2 screenSize, render::UiDrawList& out);

  // The active root canvases in draw order (a canvas below another one is not a root).
  void RootCanvases(std::vector<Canvas*>& out) const;

  // --- for Canvas
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);

 private:
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Canvas*> order_;  // scratch of BuildDrawList
  glm::vec2 screenSize_{1080, 1920};
};

}  // namespace eh::ui
