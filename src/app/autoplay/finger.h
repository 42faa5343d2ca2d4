#pragma once
// The bot's one finger on the screen: it holds the on-screen joystick pushed in a direction, or
// taps a point (a button). It goes through the same input calls a touch screen makes, so the
// game cannot tell it from a player.
#include "engine/core/math.h"
#include "engine/input/input.h"

namespace eh::app::autoplay {

class Finger {
 public:
  explicit Finger(input::Input& input) : input_(input) {}

  // Pushes the joystick towards `direction` (screen x right, y up; zero lets go). The finger
  // lands at `rest` and drags out to 90 % of the stick's reach.
  void Push(vec2 direction, vec2 rest);
  // Lets go of the stick.
  void Lift();
  // Presses and releases at `position` [px], e.g. the middle of a button. The release happens
  // on the next call of Lift, Push or Tap, a frame later, like a real tap.
  void Tap(vec2 position);

  bool pushing() const { return down_ && !tapping_; }
  // A tap is pressed and waits for its release.
  bool tapping() const { return down_ && tapping_; }

 private:
  static constexpr input::PointerId kPointer = 7;
  input::Input& input_;
  bool down_ = false;
  bool tapping_ = false;
  vec2 at_{0};
};

}  // namespace eh::app::autoplay
