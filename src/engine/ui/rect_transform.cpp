/*
 * Turns anchors, pivot and offsets, with the Transform's scale and turn, into rectangles and
 * affine maps. LocalRect and LocalToParent handle one level, from the parent's rectangle. rect and
 * GetCanvasCorners have ResolveElement work through the parents anew on each call, so no result is
 * stored here.
 */
#include "engine/ui/rect_transform.h"

#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walker.h"
#include "engine/ui/ui_system.h"

namespace eh::ui {

Affine2D PlanarRotationScale(const Transform& transform) {
  const glm::vec3 s = transform.localScale();
  const glm::quat q = transform.localRotation();
  // A unit quaternion with w equal to 1 has no rotation, so the scale alone is enough.
  if (q.w == 1.0f) return Affine2D::Scale({s.x, s.y});
  const glm::mat3 r = glm::mat3_cast(q);
  return {glm::mat2(r[0][0] * s.x, r[0][1] * s.x, r[1][0] * s.y, r[1][1] * s.y), glm::vec2(0)};
}

void RectTransform::SetOffsetMin(glm::vec2 offset) {
  // Read before sizeDelta_ changes, since offsetMax() is computed from it.
  const glm::vec2 max = offsetMax();
  sizeDelta_ = max - offset;
  anchoredPosition_ = offset + sizeDelta_ * pivot_;
}

void RectTransform::SetOffsetMax(glm::vec2 offset) {
  const glm::vec2 min = offsetMin();
  sizeDelta_ = offset - min;
  anchoredPosition_ = min + sizeDelta_ * pivot_;
}

Rect RectTransform::LocalRect(const Rect& parentRect) const {
  const glm::vec2 size = (anchorMax_ - anchorMin_) * parentRect.size() + sizeDelta_;
  return {-pivot_ * size, (glm::vec2(1) - pivot_) * size};
}

Affine2D RectTransform::LocalToParent(const Rect& parentRect) const {
  // Anchors 0.2 and 0.6 with pivot 0.25 give 0.3, the point of the anchored span that
  // anchoredPosition is measured from.
  const glm::vec2 anchor = glm::mix(anchorMin_, anchorMax_, pivot_);
  const glm::vec2 pivotInParent = parentRect.At(anchor) + anchoredPosition_;
  return Affine2D::Translation(pivotInParent) * PlanarRotationScale(transform());
}

Rect RectTransform::rect() const {
  Affine2D toCanvas;
  Rect r;
  ResolveElement(gameObject(), UiSystem::Of(scene()).screenSize(), toCanvas, r);
  return r;
}

std::array<glm::vec2, 4> RectTransform::GetCanvasCorners() const {
  Affine2D toCanvas;
  Rect r;
  ResolveElement(gameObject(), UiSystem::Of(scene()).screenSize(), toCanvas, r);
  return CornersOf(toCanvas, r);
}

}  // namespace eh::ui
