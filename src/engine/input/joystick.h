#pragma once
// The on-screen joystick: a floating stick that appears where a drag starts and reads as two
// axes in [-1, 1]. Keyboard and gamepad stick feed the same axes, so the game reads one thing.
//
// Positions are screen pixels with the origin at the bottom-left and y up (the UI's screen
// canvas): dragging up reads as a positive vertical axis.
//
// The background's anchored position is what the game checks to know the joystick is off: it
// sits at x = kParkedX while the joystick is disabled, and on screen otherwise.
#include <cstdint>
#include <glm/vec2.hpp>

namespace eh::input {

using PointerId = int64_t;  // a finger's id, or kMousePointer

// What the UI needs to draw the stick; nothing is drawn by the input layer itself.
struct JoystickView {
  glm::vec2 backgroundCentre{0};  // [px] screen position of the background's centre
  glm::vec2 knobOffset{0};        // [px] knob centre relative to the background centre
  float radius = 0;               // [px] the background's radius, the knob's full travel
  bool visible = false;           // shown only while a finger or the mouse holds the stick
};

class Joystick {
 public:
  static constexpr float kParkedX = 100000.0f;  // [px] background x while disabled

  // --- settings
  float radius = 110.0f;  // [px] [Limit: > 0] drag distance of a full push
  float deadZone = 0.0f;  // [0..1) share of the radius that still reads as 0
  // Where the background rests before the first drag and after each one [px].
  void SetRestCentre(glm::vec2 centre);

  // --- pointer (called by Input for presses the UI did not claim)
  // Takes the pointer when enabled and no other pointer holds the stick; the background
  // centres on `position`. Returns whether it took it.
  bool Press(PointerId pointer, glm::vec2 position);
  // Moves the knob towards `position`, clamped to the radius. Other pointers are ignored.
  void Drag(PointerId pointer, glm::vec2 position);
  // Lets go of the stick if `pointer` held it: axes return to 0 and the stick hides.
  void Release(PointerId pointer);
  bool held() const { return held_; }
  PointerId holder() const { return holder_; }

  // --- other sources, used while no pointer holds the stick
  // The keyboard's direction: each component in [-1, 1], length at most 1.
  void SetKeyboard(glm::vec2 direction) { keyboard_ = direction; }
  // The gamepad's left stick with its dead zone already taken out; length at most 1.
  void SetGamepad(glm::vec2 stick) { gamepad_ = stick; }

  // --- reading
  // Off: axes read 0, any drag is let go and the background is parked at kParkedX.
  void SetEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  float horizontal() const { return direction().x; }  // [-1, 1]
  float vertical() const { return direction().y; }    // [-1, 1]
  // (horizontal, vertical): the drag, else the keyboard, else the gamepad; length at most 1.
  glm::vec2 direction() const;
  // The background's anchored position [px]: its centre while enabled, x = kParkedX while not.
  glm::vec2 backgroundAnchoredPosition() const;
  JoystickView view() const;

 private:
  glm::vec2 DragDirection() const;

  bool enabled_ = true;
  bool held_ = false;
  PointerId holder_ = 0;
  glm::vec2 restCentre_{0};
  glm::vec2 centre_{0};
  glm::vec2 knob_{0};  // [px] offset, within the radius
  glm::vec2 keyboard_{0};
  glm::vec2 gamepad_{0};
};

}  // namespace eh::input
