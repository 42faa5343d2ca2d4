#include "game/ui/keep_on_screen.h"

#include <limits>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_data.h"

namespace eh::game {
namespace {

// How far [px] an extent [lo, hi] must move to lie within [min, max]; centred when it cannot.
float Into(float lo, float hi, float min, float max) {
  if (hi - lo > max - min) return (min + max) / 2 - (lo + hi) / 2;
  if (lo < min) return min - lo;
  if (hi > max) return max - hi;
  return 0;
}

}  // namespace

void KeepOnScreen::Awake() { home_ = transform().localPosition(); }

void KeepOnScreen::LateUpdate() {
  transform().SetLocalPosition(home_);
  const auto* canvas = GetComponent<ui::Canvas>();
  const render::Camera* camera = GameData::Get().mainCamera.get();
  if (!canvas || !camera || canvas->renderMode != ui::Canvas::RenderMode::World) return;
  const vec2 size = vec2(camera->screenSize());
  // Only a label whose owner is in view is kept in view: one of a zone off the screen stays
  // with its zone.
  const Transform* owner = transform().parent();
  const vec3 ownerOnScreen = camera->WorldToScreenPoint(owner ? owner->position() : transform().position());
  if (ownerOnScreen.z <= 0 || ownerOnScreen.x < 0 || ownerOnScreen.y < 0 || ownerOnScreen.x > size.x ||
      ownerOnScreen.y > size.y) {
    return;
  }

  // What the label draws, on the screen.
  const glm::mat4 toWorld = canvas->ModelMatrix();
  const float inf = std::numeric_limits<float>::infinity();
  vec2 lo(inf), hi(-inf);
  for (const ui::Graphic* graphic : gameObject().GetComponentsInChildren<ui::Graphic>()) {
    const auto* rect = graphic->gameObject().GetComponent<ui::RectTransform>();
    if (!rect || !graphic->enabled()) continue;
    for (const glm::vec2 corner : rect->GetCanvasCorners()) {
      const vec3 world = vec3(toWorld * glm::vec4(corner, 0, 1));
      const vec3 screen = camera->WorldToScreenPoint(world);
      if (screen.z <= 0) return;  // behind the camera: nothing to keep in view
      lo = glm::min(lo, vec2(screen));
      hi = glm::max(hi, vec2(screen));
    }
  }
  if (lo.x > hi.x) return;  // draws nothing
  const float edge = margin * size.x;
  const vec2 shift(Into(lo.x, hi.x, edge, size.x - edge), Into(lo.y, hi.y, edge, size.y - edge));
  if (shift == vec2(0)) return;
  // The label's own point moves by `shift` on the screen, at its depth.
  const vec3 here = transform().position();
  const vec3 onScreen = camera->WorldToScreenPoint(here);
  const vec3 there = camera->ScreenToWorldPoint(vec3(vec2(onScreen) + shift, onScreen.z));
  transform().SetPosition(there);
}

}  // namespace eh::game
