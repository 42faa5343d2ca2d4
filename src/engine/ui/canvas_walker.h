#pragma once
// The walk over a canvas's tree shared by drawing and hit-testing: each active object in draw
// order (parents before children, children in sibling order), with its UI parts, its frame in
// layer space, its rectangle and the mask area around it.
#include <array>

#include "engine/core/game_object.h"
#include "engine/ui/affine2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip_region.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"

namespace eh::ui {

class Button;
class Graphic;
class Mask;

// The UI components of one object that take part this frame.
struct UiParts {
  RectTransform* rect = nullptr;
  Graphic* graphic = nullptr;
  Mask* mask = nullptr;
  Button* button = nullptr;
  Canvas* canvas = nullptr;
};
// Enabled parts of a live object; a RectTransform counts even when disabled (layout is not a
// behaviour), except while it is being destroyed.
UiParts PartsOf(const GameObject& object);

struct UiElement {
  GameObject& object;
  const UiParts& parts;
  Affine2D toLayer;        // local frame (origin at the pivot) -> layer space
  Rect rect;               // in the local frame
  const ClipRegion& clip;  // the masks above this element
};

// An element's rectangle and frame in its parent's frame. Objects without a RectTransform
// stretch over the parent and turn and scale about its centre.
void ChildFrame(const GameObject& child, const RectTransform* rect, const Rect& parentRect, Rect& outRect,
                Affine2D& outToParent);

std::array<glm::vec2, 4> CornersOf(const Affine2D& toLayer, const Rect& rect);

// The frame of `object` in the outermost canvas above it (or on it), in canvas units, whether
// or not it is active. False when no canvas is above it; the frame then starts from an empty
// rectangle at the origin of its root object's parent.
bool ResolveElement(const GameObject& object, glm::vec2 screenSize, Affine2D& toCanvas, Rect& rect);

namespace detail {

template <class Visitor>
void WalkElement(GameObject& object, const UiParts& parts, const Affine2D& toLayer, const Rect& rect,
                 const ClipRegion& clip, Visitor& visitor) {
  const UiElement element{object, parts, toLayer, rect, clip};
  if (!visitor.Enter(element)) return;
  // Only a mask makes a new region; everything else passes its parent's on by reference.
  ClipRegion masked = ClipRegion::Everything();
  if (parts.mask) masked = clip.Intersect(ClipRegion::Quad(CornersOf(toLayer, rect)));
  const ClipRegion& inner = parts.mask ? masked : clip;
  if (!inner.empty()) {
    for (Transform* child : object.transform().children()) {
      GameObject& c = child->gameObject();
      if (!c.activeSelf()) continue;
      const UiParts childParts = PartsOf(c);
      Rect childRect;
      Affine2D toParent;
      ChildFrame(c, childParts.rect, rect, childRect, toParent);
      WalkElement(c, childParts, toLayer * toParent, childRect, inner, visitor);
    }
  }
  visitor.Leave(element);
}

}  // namespace detail

// Visits the active tree of a root canvas. `canvasToLayer` maps canvas units to the layer
// (pixels for screen canvases). The visitor has `bool Enter(const UiElement&)` (false skips
// the children) and `void Leave(const UiElement&)` (after the children).
template <class Visitor>
void WalkCanvas(Canvas& canvas, glm::vec2 screenSize, const Affine2D& canvasToLayer, Visitor& visitor) {
  GameObject& root = canvas.gameObject();
  if (!root.activeInHierarchy()) return;
  const UiParts parts = PartsOf(root);
  const ClipRegion everything = ClipRegion::Everything();
  detail::WalkElement(root, parts, canvasToLayer, canvas.RootRect(screenSize), everything, visitor);
}

}  // namespace eh::ui
