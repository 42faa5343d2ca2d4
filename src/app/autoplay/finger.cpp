#include "app/autoplay/finger.h"

namespace eh::app::autoplay {

void Finger::Push(vec2 direction, vec2 rest) {
  if (tapping_) Lift();
  const vec2 d = Normalized(direction);
  if (d == vec2(0)) {
    Lift();
    return;
  }
  if (!down_) {
    input_.PointerDown(kPointer, rest);
    down_ = true;
    at_ = rest;
  }
  // Drag from where the stick was grabbed: its centre is where the finger first landed.
  const vec2 to = input_.joystick().view().backgroundCentre + d * (0.9f * input_.joystick().radius);
  if (to != at_) {
    input_.PointerMove(kPointer, to);
    at_ = to;
  }
}

void Finger::Lift() {
  if (!down_) return;
  input_.PointerUp(kPointer, at_);
  down_ = false;
  tapping_ = false;
}

void Finger::Tap(vec2 position) {
  Lift();
  input_.PointerDown(kPointer, position);
  down_ = true;
  tapping_ = true;
  at_ = position;
}

}  // namespace eh::app::autoplay
