/*
 * Finds what lies under a pointer and turns press, move and release into button state. HitTest
 * walks the screen canvases with HitVisitor; PointerDown records a taken pointer in pointers_,
 * where PointerMove and PointerUp look it up by id. While a button is held, the hit is tested anew
 * at each step, so a button that has moved is judged by where it is now.
 */
#include "engine/ui/ui_input.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walker.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace eh::ui {

namespace {

struct HitVisitor {
  glm::vec2 point;
  UiInput::Hit hit;
  std::vector<Button*> enclosing;  // buttons on the path from the root

  bool Enter(const UiElement& e) {
    // Pushed ahead of the early returns because Leave pops on the same condition; skipping it for
    // an element the point misses would unbalance the stack.
    if (e.parts.button) enclosing.push_back(e.parts.button);
    if (!e.clip.Contains(point)) return true;  // children may still stick out of a parent
    Affine2D toLocal;
    if (!e.toLayer.Invert(toLocal) || !e.rect.Contains(toLocal.Apply(point))) return true;
    Button* own = e.parts.button;
    if (own && own->interactable()) {
      hit = {true, own};
    } else if (e.parts.graphic && e.parts.graphic->raycastTarget()) {
      // The nearest button around the graphic decides: if it is not interactable, the pointer is
      // taken with no button to press, and buttons further out are not tried.
      Button* owner = enclosing.empty() ? nullptr : enclosing.back();
      hit = {true, owner && owner->interactable() ? owner : nullptr};
    }
    return true;
  }
  void Leave(const UiElement& e) {
    if (e.parts.button) enclosing.pop_back();
  }
};

}  // namespace

UiInput& UiInput::Of(Scene& scene) { return scene.GetOrAddSystem<UiInput>(); }

UiInput::Hit UiInput::HitTest(glm::vec2 screenPos) const {
  const UiSystem& ui = UiSystem::Of(scene());
  std::vector<Canvas*> canvases;
  ui.RootCanvases(canvases);
  HitVisitor visitor{screenPos, {}, {}};
  // Canvases come in draw order, so the last hit is the topmost.
  for (Canvas* canvas : canvases) {
    if (canvas->renderMode != Canvas::RenderMode::Screen) continue;
    const float scale = canvas->ScaleFactor(ui.screenSize());
    WalkCanvas(*canvas, ui.screenSize(), Affine2D::Scale(glm::vec2(scale)), visitor);
  }
  return visitor.hit;
}

bool UiInput::PointerDown(glm::vec2 screenPos, int pointerId) {
  // A pointer that never came up (a lost event) ends without a click.
  PointerUp(glm::vec2(-1e9f), pointerId);
  const Hit hit = HitTest(screenPos);
  if (!hit.taken) return false;
  // Stored even without a button, so that PointerUp later reports the pointer as the UI's own.
  pointers_.push_back({pointerId, Ref<Button>(hit.button)});
  if (hit.button) hit.button->SetPressed(true);
  return true;
}

void UiInput::PointerMove(glm::vec2 screenPos, int pointerId) {
  for (const Pointer& p : pointers_) {
    if (p.id != pointerId) continue;
    if (Button* b = p.button.get()) b->SetPressed(HitTest(screenPos).button == b);
  }
}

bool UiInput::PointerUp(glm::vec2 screenPos, int pointerId) {
  const auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == pointerId; });
  if (it == pointers_.end()) return false;
  // The reference is copied and the entry erased before Click, because a click handler that calls
  // back into this object could change pointers_ and leave the iterator invalid.
  const Ref<Button> pressed = it->button;
  pointers_.erase(it);
  if (Button* b = pressed.get()) {
    const bool over = HitTest(screenPos).button == b;
    b->SetPressed(false);
    if (over) b->Click();
  }
  return true;
}

void UiInput::CancelPointers() {
  for (const Pointer& p : pointers_) {
    if (Button* b = p.button.get()) b->SetPressed(false);
  }
  pointers_.clear();
}

}  // namespace eh::ui
