/*
 * Tracks one pointer's drag and merges it with the keyboard and gamepad into a single direction.
 * Press records the holder and centre, Drag moves the knob, and Release returns both to rest;
 * other pointers are ignored meanwhile.
 */
#include "engine/input/joystick.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace eh::input {
namespace {

glm::vec2 ClampLength(glm::vec2 v, float length) {
  const float l = glm::length(v);
  return l > length && l > 0 ? v * (length / l) : v;
}

}  // namespace

void Joystick::SetRestCentre(glm::vec2 centre) {
  restCentre_ = centre;
  // A drag in progress keeps its own centre; Release picks up the new one.
  if (!held_) centre_ = centre;
}

bool Joystick::Press(PointerId pointer, glm::vec2 position) {
  if (!enabled_ || held_) return false;
  held_ = true;
  holder_ = pointer;
  centre_ = position;
  knob_ = glm::vec2(0);
  return true;
}

void Joystick::Drag(PointerId pointer, glm::vec2 position) {
  if (!held_ || pointer != holder_) return;
  knob_ = ClampLength(position - centre_, std::max(radius, 1.0f));
}

void Joystick::Release(PointerId pointer) {
  if (!held_ || pointer != holder_) return;
  held_ = false;
  knob_ = glm::vec2(0);
  centre_ = restCentre_;
}

void Joystick::SetEnabled(bool enabled) {
  if (!enabled && held_) Release(holder_);
  enabled_ = enabled;
}

glm::vec2 Joystick::DragDirection() const {
  const glm::vec2 d = knob_ / std::max(radius, 1.0f);
  const float length = glm::length(d);
  const float dead = std::clamp(deadZone, 0.0f, 0.99f);
  // Including equality also stops a centred knob, length 0, from reaching the division below.
  // Example: a length of 0.7 with a dead zone of 0.4 reads as 0.3 / 0.6 = 0.5.
  if (length <= dead) return glm::vec2(0);
  // Rescale past the dead zone so the stick still reaches a full push at the rim.
  return ClampLength(d * ((length - dead) / (1.0f - dead) / length), 1.0f);
}

glm::vec2 Joystick::direction() const {
  if (!enabled_) return glm::vec2(0);
  // A held stick wins even at its centre, so it reads 0 instead of falling through to the keys.
  if (held_) return DragDirection();
  if (keyboard_ != glm::vec2(0)) return ClampLength(keyboard_, 1.0f);
  return ClampLength(gamepad_, 1.0f);
}

glm::vec2 Joystick::backgroundAnchoredPosition() const { return enabled_ ? centre_ : glm::vec2(kParkedX, centre_.y); }

JoystickView Joystick::view() const {
  return JoystickView{backgroundAnchoredPosition(), knob_, radius, enabled_ && held_};
}

}  // namespace eh::input
