/*
 * Copies the joystick's view onto two rectangles in each LateUpdate, dividing screen pixels by the
 * canvas scale.
 */
#include "game/ui/joystick_display.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace eh::game {

void JoystickDisplay::LateUpdate() {
  input::Input* in = engine().GetService<input::Input>();
  ui::RectTransform* bg = background.get();
  if (!in || !bg) return;
  const input::JoystickView view = in->joystick().view();
  bg->gameObject().SetActive(view.visible);
  // A hidden stick leaves position and size stale; the next visible frame sets them again.
  if (!view.visible) return;
  // The stick speaks screen pixels; the canvas lays out in its own units.
  const ui::Canvas* canvas = bg->gameObject().GetComponentInParent<ui::Canvas>();
  const float scale = canvas ? canvas->ScaleFactor(ui::UiSystem::Of(scene()).screenSize()) : 1.0f;
  bg->SetAnchoredPosition(view.backgroundCentre / scale);
  // The size is a diameter: a radius of 120 px at scale 2 gives 2 * 120 / 2 = 120 units.
  bg->SetSizeDelta(glm::vec2(2 * view.radius / scale));
  if (ui::RectTransform* k = knob.get()) k->SetAnchoredPosition(view.knobOffset / scale);
}

}  // namespace eh::game
