#pragma once
// Appends a canvas's geometry to its draw-list layer: maps each element's local geometry into
// layer space, clips it to the masks above it, and merges consecutive triangles that use the
// same texture into one draw command. Triangles come out counter-clockwise in layer space.
#include <glm/vec4.hpp>
#include <memory>

#include "engine/render/ui_draw_list.h"
#include "engine/ui/affine2d.h"
#include "engine/ui/clip_region.h"
#include "engine/ui/rect.h"

namespace eh::ui {

class UiMeshBuilder {
 public:
  explicit UiMeshBuilder(render::UiLayer& layer) : layer_(layer) {}

  // The element's local frame in layer space, for the geometry added next.
  void SetTransform(const Affine2D& localToLayer);
  // The masks' area for the geometry added next (layer space).
  void SetClip(const ClipRegion& clip) { clip_ = &clip; }

  // A convex polygon of at most 8 vertices in the element's local frame, counter-clockwise.
  void AddPolygon(const render::UiVertex* local, int count, const std::shared_ptr<const render::Image>& texture);
  // A rectangle; `uv.min` is the UV at `box.min` and `uv.max` the UV at `box.max`.
  void AddQuad(const Rect& box, const Rect& uv, glm::vec4 color, const std::shared_ptr<const render::Image>& texture);

  render::UiLayer& layer() const { return layer_; }

 private:
  void Emit(const render::UiVertex* vertices, int count, const std::shared_ptr<const render::Image>& texture);

  render::UiLayer& layer_;
  Affine2D toLayer_;
  bool mirrored_ = false;
  const ClipRegion* clip_ = nullptr;
};

}  // namespace eh::ui
