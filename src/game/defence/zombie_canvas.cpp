/*
 * Drives one health bar: fixed steps advance the trailing strip and run down the hiding count, and
 * LateUpdate then places the bar at its zombie or destroys it when the reference is empty.
 */
#include "game/defence/zombie_canvas.h"

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/defence/zombie_movement.h"

namespace eh::game {

void ZombieCanvas::Start() { white.currentRight = 0; }

void ZombieCanvas::FixedUpdate() {
  ui::RectTransform* strip = whiteMask.get();
  const ui::RectTransform* fill = redMask.get();
  if (strip && fill) white.Step(*this, *strip, *fill, whiteSpeed, time().deltaTime);
  hideInSeconds -= time().deltaTime;
  if (CountdownOver(hideInSeconds)) gameObject().SetActive(false);
}

// Followed after the zombie has walked and its animation has posed it this frame.
void ZombieCanvas::LateUpdate() {
  ZombieMovement* z = zombie.get();
  if (!z) {
    scene().Destroy(gameObject());
    return;
  }
  transform().SetPosition(z->transform().position());
}

void ZombieCanvas::OnDisable() { white.Hidden(*this); }

void ZombieCanvas::UpdateHealth(float _progress) {
  // With width 100, a progress of 0.75 gives -(1 - 0.75) * 100 = -25; full health gives 0.
  if (ui::RectTransform* red = redMask.get()) SetRightEdge(*red, -(1 - _progress) * width);
}

}  // namespace eh::game
