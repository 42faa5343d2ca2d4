#pragma once
// The lighter strip behind a health fill: when the fill drops, the strip waits half a second
// and then slides down to meet it, so the lost part stays visible for a moment. It only ever
// moves down; when health rises the fill grows over it. The player's and the campfire's bars
// (HealthProgressBar, orange) and the zombies' bars (ZombieCanvas, white) share it.
//
// Both edges are right edge offsets of rectangles anchored left: 0 for a full fill, -width for
// an empty one. The owner steps the strip on each fixed step and tells it when it is hidden.
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace eh::game {

class TrailingStrip {
 public:
  float currentRight = 0;  // right edge offset of the strip being computed
  bool isMoving = false;   // a catch-up is under way (the wait or the slide)
  bool canMove = false;    // the wait is over; the strip slides

  // One fixed step of `stepTime` [s]: `strip` moves towards `fill` at `speed` [UI units/s]
  // once it has waited. The wait is a timed routine of `owner`, which holds this strip.
  void Step(Component& owner, ui::RectTransform& strip, const ui::RectTransform& fill, float speed, float stepTime);
  // The owner was hidden: a wait under way stops, and the next step that finds the strip ahead
  // of the fill starts a new one, so the strip is never left waiting for a routine that is gone.
  void Hidden(Component& owner);

 private:
  Routine Delay();
  RoutineHandle delay_;
};

// The right edge offset of a rectangle, and setting it with the vertical offset unchanged.
float RightEdge(const ui::RectTransform& rect);
void SetRightEdge(ui::RectTransform& rect, float right);

}  // namespace eh::game
