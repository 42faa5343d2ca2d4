/*
 * Turns local shapes into indexed triangles in one layer. AddQuad hands its corners to AddPolygon,
 * which maps them, asks the clip region whether to drop, pass or cut the result, and leaves the
 * writing to Emit. The transform and clip stay in force until set again, so set both before adding
 * the geometry they belong to. The clip is kept by address and must outlive those calls.
 */
#include "engine/ui/ui_mesh_builder.h"

#include <algorithm>
#include <array>

namespace eh::ui {

void UiMeshBuilder::SetTransform(const Affine2D& localToLayer) {
  toLayer_ = localToLayer;
  // The sign tells a flip from a turn: scale (-1, 1) has determinant -1 and reverses the winding,
  // while (-1, -1) has 1 and keeps it.
  mirrored_ = localToLayer.Determinant() < 0;
}

void UiMeshBuilder::AddQuad(const Rect& box, const Rect& uv, glm::vec4 color,
                            const std::shared_ptr<const render::Image>& texture) {
  const render::UiVertex quad[4] = {
      {box.min, uv.min, color},
      {{box.max.x, box.min.y}, {uv.max.x, uv.min.y}, color},
      {box.max, uv.max, color},
      {{box.min.x, box.max.y}, {uv.min.x, uv.max.y}, color},
  };
  AddPolygon(quad, 4, texture);
}

void UiMeshBuilder::AddPolygon(const render::UiVertex* local, int count,
                               const std::shared_ptr<const render::Image>& texture) {
  if (count < 3) return;
  std::array<render::UiVertex, 8> mapped;
  count = std::min(count, 8);
  for (int i = 0; i < count; ++i) {
    // A mirroring scale (-1) would turn the winding; walk backwards to keep it counter-clockwise.
    const render::UiVertex& v = local[mirrored_ ? count - 1 - i : i];
    mapped[i] = {toLayer_.Apply(v.position), v.uv, v.color};
  }
  if (!clip_ || clip_->unbounded()) return Emit(mapped.data(), count, texture);
  switch (clip_->Classify(mapped.data(), count)) {
    case ClipRegion::Relation::Outside:
      return;
    case ClipRegion::Relation::Inside:
      return Emit(mapped.data(), count, texture);
    case ClipRegion::Relation::Partial: {
      std::array<render::UiVertex, ClipRegion::kMaxClipOutput> clipped;
      // A cut that leaves fewer than 3 vertices adds nothing, because Emit returns early.
      const int n = clip_->Clip(mapped.data(), count, clipped.data());
      return Emit(clipped.data(), n, texture);
    }
  }
}

void UiMeshBuilder::Emit(const render::UiVertex* vertices, int count,
                         const std::shared_ptr<const render::Image>& texture) {
  if (count < 3) return;
  auto& cmds = layer_.commands;
  // Taken before the insert, so it is the index of this polygon's first vertex.
  const auto base = static_cast<uint32_t>(layer_.vertices.size());
  const auto firstIndex = static_cast<uint32_t>(layer_.indices.size());
  layer_.vertices.insert(layer_.vertices.end(), vertices, vertices + count);
  // A fan around the first vertex, valid only for convex outlines: base 10 with 4 vertices gives
  // 10, 11, 12 and 10, 12, 13.
  for (int i = 1; i + 1 < count; ++i) {
    layer_.indices.push_back(base);
    layer_.indices.push_back(base + static_cast<uint32_t>(i));
    layer_.indices.push_back(base + static_cast<uint32_t>(i + 1));
  }
  const auto added = static_cast<uint32_t>(3 * (count - 2));
  // A command draws one unbroken index range, so it can grow only if it ends where the new indices
  // begin: range 0 to 6 plus 6 more becomes a count of 12.
  if (!cmds.empty() && cmds.back().texture == texture &&
      cmds.back().firstIndex + cmds.back().indexCount == firstIndex) {
    cmds.back().indexCount += added;
  } else {
    cmds.push_back({texture, firstIndex, added});
  }
}

}  // namespace eh::ui
