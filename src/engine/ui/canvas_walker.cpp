/*
 * Finds an object's UI components and works out where its rectangle lies in its canvas. ChildFrame
 * does one parent-to-child step; ResolveElement repeats it from the outermost canvas down to the
 * object, composing the maps as it goes, and CornersOf carries a rectangle through such a map.
 */
#include "engine/ui/canvas_walker.h"

#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"

namespace eh::ui {

// The first match of each kind wins. A RectTransform still counts while it is disabled, whereas
// the other kinds must be live.
UiParts PartsOf(const GameObject& object) {
  UiParts parts;
  for (const auto& owned : object.components()) {
    auto* c = dynamic_cast<UiComponent*>(owned.get());
    if (!c) continue;
    const bool live = c->isActiveAndEnabled();
    switch (c->kind()) {
      case UiComponent::Kind::Rect:
        // Not live while enabled means it is on its way out.
        if (!parts.rect && (live || !c->enabled())) parts.rect = static_cast<RectTransform*>(c);
        break;
      case UiComponent::Kind::Graphic:
        if (!parts.graphic && live) parts.graphic = static_cast<Graphic*>(c);
        break;
      case UiComponent::Kind::Mask:
        if (!parts.mask && live) parts.mask = static_cast<Mask*>(c);
        break;
      case UiComponent::Kind::Button:
        if (!parts.button && live) parts.button = static_cast<Button*>(c);
        break;
      case UiComponent::Kind::Canvas:
        if (!parts.canvas && live) parts.canvas = static_cast<Canvas*>(c);
        break;
    }
  }
  return parts;
}

void ChildFrame(const GameObject& child, const RectTransform* rect, const Rect& parentRect, Rect& outRect,
                Affine2D& outToParent) {
  if (rect) {
    outRect = rect->LocalRect(parentRect);
    outToParent = rect->LocalToParent(parentRect);
    return;
  }
  // Without a RectTransform the child takes its parent's size, re-centred on its own origin: a
  // parent from (0,0) to (100,50) gives (-50,-25) to (50,25), moved by (50,25).
  const glm::vec2 c = parentRect.center();
  outRect = {parentRect.min - c, parentRect.max - c};
  outToParent = Affine2D::Translation(c) * PlanarRotationScale(child.transform());
}

std::array<glm::vec2, 4> CornersOf(const Affine2D& toLayer, const Rect& r) {
  // The corners go round the outline, so neighbours in the array share an edge even after a
  // rotation.
  return {toLayer.Apply(r.min), toLayer.Apply({r.max.x, r.min.y}), toLayer.Apply(r.max),
          toLayer.Apply({r.min.x, r.max.y})};
}

bool ResolveElement(const GameObject& object, glm::vec2 screenSize, Affine2D& toCanvas, Rect& rect) {
  std::vector<const GameObject*> chain;
  for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
  // The outermost canvas decides; canvases inside it are plain elements.
  size_t top = chain.size();
  const Canvas* canvas = nullptr;
  // The chain runs from the object up to its root, so searching from the back meets the outermost
  // canvas first.
  for (size_t i = chain.size(); i-- > 0;) {
    if (const Canvas* c = chain[i]->GetComponent<Canvas>()) {
      top = i;
      canvas = c;
      break;
    }
  }
  toCanvas = Affine2D();
  rect = canvas ? canvas->RootRect(screenSize) : Rect{};
  // Starts just below the canvas, whose own frame is already in rect. With no canvas the whole
  // chain is walked from an empty rectangle, and the result is false.
  for (size_t i = canvas ? top : chain.size(); i-- > 0;) {
    Rect childRect;
    Affine2D toParent;
    ChildFrame(*chain[i], chain[i]->GetComponent<RectTransform>(), rect, childRect, toParent);
    // The new map goes on the right because it applies first, taking child points into the
    // parent's frame.
    toCanvas = toCanvas * toParent;
    rect = childRect;
  }
  return canvas != nullptr;
}

}  // namespace eh::ui
