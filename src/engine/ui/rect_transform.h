#pragma once
// Where a UI element sits inside its parent's rectangle.
//
// The anchors are normalized points of the parent's rectangle (0,0 lower-left, 1,1 upper-right).
// With both anchors at one point the element has a fixed size (`sizeDelta`) and its pivot sits
// `anchoredPosition` away from that point; with anchors apart, the element stretches with the
// parent and `sizeDelta` is what it adds to the anchored span. Equivalently, `offsetMin` and
// `offsetMax` are the distances of the lower-left and upper-right corners from their anchors:
// a bar stretched between anchors (0,0) and (1,1) shows a fraction p of its width with
// SetOffsetMax({-(1 - p) * width, offsetMax().y}) (its "right edge offset").
//
// The object's Transform adds its local scale and rotation about the pivot (scale punches,
// a turning needle); its local position is not used under a canvas. All values are in canvas
// units (a screen canvas has 1080 across at the reference resolution).
#include <array>
#include <glm/vec2.hpp>

#include "engine/ui/affine2d.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_component.h"

namespace eh {
class Transform;
}

namespace eh::ui {

// The part of a Transform's local rotation and scale that acts in the UI plane (its 2x2 block:
// a turn about z, a scale in x and y; a tilt out of the plane flattens, as seen from the front).
Affine2D PlanarRotationScale(const Transform& transform);

class RectTransform final : public UiComponent {
 public:
  RectTransform() : UiComponent(Kind::Rect) {}

  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMin(glm::vec2 a) { anchorMin_ = a; }
  void SetAnchorMax(glm::vec2 a) { anchorMax_ = a; }
  void SetAnchors(glm::vec2 min, glm::vec2 max) { anchorMin_ = min, anchorMax_ = max; }
  // The point of the element that `anchoredPosition` places and that scale and rotation turn
  // about, normalized over the element's own rectangle.
  glm::vec2 pivot() const { return pivot_; }
  void SetPivot(glm::vec2 p) { pivot_ = p; }
  glm::vec2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(glm::vec2 p) { anchoredPosition_ = p; }
  // Size beyond the anchored span; the size itself when both anchors coincide.
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(glm::vec2 s) { sizeDelta_ = s; }

  // Lower-left corner relative to the lower-left anchor.
  glm::vec2 offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
  // Upper-right corner relative to the upper-right anchor.
  glm::vec2 offsetMax() const { return anchoredPosition_ + sizeDelta_ * (glm::vec2(1) - pivot_); }
  // Each moves its own corner and keeps the other one where it is.
  void SetOffsetMin(glm::vec2 offset);
  void SetOffsetMax(glm::vec2 offset);

  // --- layout, from the parent's rectangle (both in the parent's local frame)
  // Own rectangle in its own local frame, whose origin is the pivot.
  Rect LocalRect(const Rect& parentRect) const;
  // Own local frame in the parent's: pivot position, then the Transform's rotation and scale.
  Affine2D LocalToParent(const Rect& parentRect) const;

  // --- results for game logic and tests, computed through the parents up to the canvas (the
  // screen canvases use the size UiSystem last saw). Outside a canvas the parent counts as an
  // empty rectangle at the origin.
  Rect rect() const;
  // Corners lower-left, lower-right, upper-right, upper-left in canvas units: from the lower-left
  // corner of the screen for screen canvases, from the canvas object's origin for world ones.
  std::array<glm::vec2, 4> GetCanvasCorners() const;

 private:
  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0};
  glm::vec2 sizeDelta_{100, 100};
};

}  // namespace eh::ui
