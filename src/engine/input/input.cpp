/*
 * Turns raw pointer, key and pad events into joystick state, a list of pointer events and fired
 * actions. Each press goes either to the UI or to the joystick, and claimed_ remembers the UI's
 * pointers until they lift. Keys and d-pad are held flags that UpdateKeyboard folds into one
 * direction. BeginFrame has to run before a frame's events are fed, since it wipes the events and
 * action presses but leaves held state alone.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace eh::input {

void Input::BeginFrame() {
  events_.clear();
  pressed_.fill(false);
}

void Input::PointerDown(PointerId pointer, glm::vec2 position) {
  const bool claimed = pointerClaimedByUi && pointerClaimedByUi(pointer, position);
  if (claimed) {
    claimed_.push_back(pointer);
  } else {
    joystick_.Press(pointer, position);
  }
  events_.push_back({PointerEvent::Phase::Down, pointer, position, claimed});
}

void Input::PointerMove(PointerId pointer, glm::vec2 position) {
  // The claim was settled at the press, so the UI callback is not asked again. Drag ignores a
  // pointer that does not hold the stick.
  const bool claimed = std::find(claimed_.begin(), claimed_.end(), pointer) != claimed_.end();
  joystick_.Drag(pointer, position);
  events_.push_back({PointerEvent::Phase::Move, pointer, position, claimed});
}

void Input::PointerUp(PointerId pointer, glm::vec2 position) {
  const auto it = std::find(claimed_.begin(), claimed_.end(), pointer);
  const bool claimed = it != claimed_.end();
  if (claimed) claimed_.erase(it);
  joystick_.Release(pointer);
  events_.push_back({PointerEvent::Phase::Up, pointer, position, claimed});
}

void Input::KeyDown(Key key) {
  bool& held = keys_[static_cast<size_t>(key)];
  // Repeated down events for a key already held do not fire Back again.
  const bool wasHeld = held;
  held = true;
  UpdateKeyboard();
  if (!wasHeld && (key == Key::Escape || key == Key::AndroidBack)) Fire(Action::Back);
}

void Input::KeyUp(Key key) {
  keys_[static_cast<size_t>(key)] = false;
  UpdateKeyboard();
}

void Input::PadStick(glm::vec2 raw) {
  const float length = glm::length(raw);
  const float dead = std::clamp(padDeadZone, 0.0f, 0.99f);
  glm::vec2 stick(0);
  // Rescales so motion starts from 0 at the dead zone's edge: with 0.2, a raw length of 0.6 gives
  // 0.4 / 0.8 = 0.5. The length check also keeps a centred stick from dividing by zero.
  if (length > dead) stick = raw * (std::min((length - dead) / (1.0f - dead), 1.0f) / length);
  joystick_.SetGamepad(stick);
}

void Input::PadButtonDown(PadButton button) {
  bool& held = buttons_[static_cast<size_t>(button)];
  const bool wasHeld = held;
  held = true;
  UpdateKeyboard();
  if (!wasHeld && (button == PadButton::B || button == PadButton::Back)) Fire(Action::Back);
}

void Input::PadButtonUp(PadButton button) {
  buttons_[static_cast<size_t>(button)] = false;
  UpdateKeyboard();
}

void Input::ReleaseAll() {
  keys_.fill(false);
  buttons_.fill(false);
  UpdateKeyboard();
  joystick_.SetGamepad(glm::vec2(0));
  // Going through PointerUp queues an Up event as well as freeing the stick. It also removes the
  // pointer from claimed_, which is what ends the loop below.
  if (joystick_.held()) PointerUp(joystick_.holder(), joystick_.backgroundAnchoredPosition());
  while (!claimed_.empty()) PointerUp(claimed_.back(), glm::vec2(0));
}

void Input::UpdateKeyboard() {
  // WASD, the arrows and the d-pad all steer; opposite keys cancel out.
  const auto any = [this](Key a, Key b, PadButton c) { return IsHeld(a) || IsHeld(b) || IsHeld(c); };
  glm::vec2 d(0);
  if (any(Key::D, Key::Right, PadButton::DpadRight)) d.x += 1;
  if (any(Key::A, Key::Left, PadButton::DpadLeft)) d.x -= 1;
  if (any(Key::W, Key::Up, PadButton::DpadUp)) d.y += 1;
  if (any(Key::S, Key::Down, PadButton::DpadDown)) d.y -= 1;
  // A diagonal walks as fast as a straight line.
  joystick_.SetKeyboard(d == glm::vec2(0) ? d : glm::normalize(d));
}

ActionBinding Input::Bind(Action action, std::function<bool()> callback) {
  auto shared = std::make_shared<std::function<bool()>>(std::move(callback));
  auto& list = bindings_[static_cast<size_t>(action)];
  // The list holds only weak references, as the returned binding owns the callback. Dead entries
  // are swept here, so repeated binding does not grow the list.
  std::erase_if(list, [](const auto& w) { return w.expired(); });
  list.push_back(shared);
  return ActionBinding(std::move(shared));
}

void Input::Fire(Action action) {
  pressed_[static_cast<size_t>(action)] = true;
  // A copy: a callback may bind or unbind while we go through the list.
  const auto list = bindings_[static_cast<size_t>(action)];
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    // The lock keeps a callback alive while it runs, even if it resets its own binding. One
    // unbound earlier in this walk fails the lock and is skipped.
    if (auto callback = it->lock(); callback && (*callback)()) return;
  }
}

}  // namespace eh::input
