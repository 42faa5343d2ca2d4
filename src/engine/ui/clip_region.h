#pragma once
// The area a mask lets its children draw into: a convex polygon in layer space (the masks'
// rectangles after their scale and rotation, intersected down the hierarchy), or everything.
// Geometry is clipped on the CPU against it, UVs and colours interpolated along the cut edges,
// so screen and world canvases clip the same way and the renderer needs no stencil.
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/ui_draw_list.h"

namespace eh::ui {

class ClipRegion {
 public:
  // A region built from rotated masks nested several deep can need more corners; beyond this
  // the region keeps its first corners, a slightly smaller convex area.
  static constexpr int kMaxPoints = 16;
  // Largest output of Clip for an input of n vertices is n + kMaxPoints.
  static constexpr int kMaxClipOutput = 8 + kMaxPoints;

  // No clipping at all (outside every mask).
  static ClipRegion Everything() { return ClipRegion(); }
  // The quad with these corners, in either winding. A quad with no area is an empty region.
  static ClipRegion Quad(const std::array<glm::vec2, 4>& corners);

  bool unbounded() const { return unbounded_; }
  bool empty() const { return !unbounded_ && count_ < 3; }
  int pointCount() const { return count_; }
  glm::vec2 point(int i) const { return points_[i]; }

  // The area inside both.
  ClipRegion Intersect(const ClipRegion& other) const;
  // Edges count as inside.
  bool Contains(glm::vec2 p) const;

  enum class Relation { Inside, Outside, Partial };
  Relation Classify(const render::UiVertex* vertices, int count) const;
  // Clips a convex polygon of `count` vertices (at most 8) into `out`, which must hold
  // kMaxClipOutput vertices; returns the vertex count written, 0 when nothing is left.
  int Clip(const render::UiVertex* vertices, int count, render::UiVertex* out) const;

 private:
  ClipRegion() = default;
  void SetPoints(const glm::vec2* points, int count);
  float Side(int plane, glm::vec2 p) const {
    return planes_[plane].x * p.x + planes_[plane].y * p.y + planes_[plane].z;
  }

  bool unbounded_ = true;
  int count_ = 0;
  std::array<glm::vec2, kMaxPoints> points_{};  // counter-clockwise
  std::array<glm::vec3, kMaxPoints> planes_{};  // inward normal and offset of each edge
};

}  // namespace eh::ui
