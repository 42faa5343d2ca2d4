/*
 * Step works in two phases: it starts the wait, then, once Delay has set canMove, slides the strip
 * down to the fill and clears both flags for the next drop.
 */
#include "game/ui/trailing_strip.h"

namespace eh::game {
namespace {
constexpr float kDelay = 0.5f;  // [s] the lost part of a bar stays this long
}  // namespace

float RightEdge(const ui::RectTransform& rect) { return rect.offsetMax().x; }
void SetRightEdge(ui::RectTransform& rect, float right) { rect.SetOffsetMax({right, rect.offsetMax().y}); }

void TrailingStrip::Step(Component& owner, ui::RectTransform& strip, const ui::RectTransform& fill, float speed,
                         float stepTime) {
  const float target = RightEdge(fill);
  if (RightEdge(strip) <= target) return;
  if (!isMoving) {
    isMoving = true;
    delay_ = owner.StartRoutine(Delay());
  }
  if (!canMove) return;
  currentRight = RightEdge(strip) - stepTime * speed;
  // At 100 units/s a 0.02 s step takes the strip from -40 to -42; with the fill at -41 it stops at
  // -41.
  if (currentRight <= target) {
    currentRight = target;
    isMoving = false;
    canMove = false;
  }
  SetRightEdge(strip, currentRight);
}

void TrailingStrip::Hidden(Component& owner) {
  owner.StopRoutine(delay_);
  // A slide already begun needs no routine, so its flags stay and the next step goes on.
  if (!canMove) isMoving = false;
}

Routine TrailingStrip::Delay() {
  co_await Wait(kDelay);
  canMove = true;
}

}  // namespace eh::game
