#pragma once
// The root of a UI tree: the objects below it (through their RectTransforms) are laid out in its
// rectangle and drawn as one layer of the draw list.
//
// Screen canvases cover the window. Their rectangle is the window measured in canvas units,
// scaled from the reference resolution: with `matchWidthOrHeight` 0 the window's width always
// holds referenceResolution.x units, with 1 its height holds referenceResolution.y, in between
// a blend (in log space, so 0.5 is the geometric mean).
//
// World canvases follow their object: canvas space is the plane of the object's local x and y,
// its origin at the object, scaled by the object's world scale times `worldUnitsPerUnit`; the
// rectangle is the size of the RectTransform on the canvas object, around its pivot (none:
// an empty rectangle at the origin). A world canvas bar over a zombie is 160 units wide with a
// scale of 0.01, 1.6 m in the world.
//
// A canvas below another canvas is laid out as a plain element of the outer one.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/ui/rect.h"
#include "engine/ui/ui_component.h"

namespace eh::ui {

class Canvas final : public UiComponent {
 public:
  enum class RenderMode : uint8_t { Screen, World };

  Canvas();
  void OnEnable() override;
  void OnDisable() override;

  RenderMode renderMode = RenderMode::Screen;
  glm::vec2 referenceResolution{1080, 1920};  // [canvas units] [Limit: > 0]
  float matchWidthOrHeight = 0.5f;            // [Limit: 0..1] 0 width, 1 height
  // Screen canvases draw in ascending order, after all world canvases; equal orders draw in the
  // order the canvases were created.
  int sortOrder = 0;
  float worldUnitsPerUnit = 1;  // [m per canvas unit before the object's scale] [Limit: > 0]

  // [px per canvas unit] for a window of `screenSize` [px]; 1 for world canvases.
  float ScaleFactor(glm::vec2 screenSize) const;
  // The canvas's own rectangle in canvas units: from (0,0) at the lower-left of the window for
  // screen canvases, around the object's origin for world ones.
  Rect RootRect(glm::vec2 screenSize) const;
  // World canvases: canvas space to world space.
  glm::mat4 ModelMatrix() const;
  // Sort key among canvases of the same order.
  uint64_t creationOrder() const { return creationOrder_; }

 private:
  uint64_t creationOrder_ = 0;
  mutable bool warned_ = false;
};

}  // namespace eh::ui
