#pragma once
// The input service (Engine::SetService<Input>): the joystick, the keys and gamepad buttons the
// game uses, the pointer events of the frame for the UI, and bindable actions such as Back.
//
// Per frame, before Engine::Frame: BeginFrame, then the backend feeds the frame's events
// (SdlInput::Handle, or a test calling PointerDown/KeyDown/... directly).
//
// A press is offered to the UI first (pointerClaimedByUi); a press the UI claims never moves
// the joystick, so tapping a button does not walk the player.
#include <array>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "engine/input/joystick.h"

namespace eh::input {

inline constexpr PointerId kMousePointer = -1;

enum class Key { W, A, S, D, Up, Down, Left, Right, Escape, AndroidBack, Count };
enum class PadButton { A, B, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Count };
enum class Action { Back, Count };  // Back: Escape, a phone's back button, a pad's B or Back

struct PointerEvent {
  enum class Phase { Down, Move, Up };
  Phase phase;
  PointerId pointer;
  glm::vec2 position;  // [px] screen, origin bottom-left, y up
  bool claimedByUi;    // the press of this pointer was claimed by the UI
};

// Keeps a callback bound to an action; unbinds when destroyed or Reset. Safe to outlive Input.
class ActionBinding {
 public:
  ActionBinding() = default;
  explicit ActionBinding(std::shared_ptr<std::function<bool()>> callback) : callback_(std::move(callback)) {}
  void Reset() { callback_.reset(); }
  bool bound() const { return callback_ != nullptr; }

 private:
  std::shared_ptr<std::function<bool()>> callback_;
};

class Input {
 public:
  // Asked on every press with its pointer and screen position; true means a UI element took it
  // (its moves and release then go to the UI under the same pointer). Empty until the UI sets
  // it: then every press may start the joystick.
  std::function<bool(PointerId pointer, glm::vec2 screenPosition)> pointerClaimedByUi;
  // Radial dead zone of the gamepad stick [0..1): worn sticks rest a little off centre.
  float padDeadZone = 0.2f;

  Joystick& joystick() { return joystick_; }
  const Joystick& joystick() const { return joystick_; }

  // Starts a frame: forgets the last frame's pointer events and action presses.
  void BeginFrame();

  // --- events from a backend or a test
  void PointerDown(PointerId pointer, glm::vec2 position);
  void PointerMove(PointerId pointer, glm::vec2 position);
  void PointerUp(PointerId pointer, glm::vec2 position);
  void KeyDown(Key key);
  void KeyUp(Key key);
  // The left stick, each axis in [-1, 1] with y up, before the dead zone.
  void PadStick(glm::vec2 raw);
  void PadButtonDown(PadButton button);
  void PadButtonUp(PadButton button);
  // Everything held is let go (the window lost focus, the app went to the background).
  void ReleaseAll();

  // --- reading
  bool IsHeld(Key key) const { return keys_[static_cast<size_t>(key)]; }
  bool IsHeld(PadButton button) const { return buttons_[static_cast<size_t>(button)]; }
  // This frame's pointer events, in order, for the UI's buttons.
  const std::vector<PointerEvent>& pointerEvents() const { return events_; }
  // True if the action fired this frame.
  bool WasPressed(Action action) const { return pressed_[static_cast<size_t>(action)]; }

  // Calls `callback` each time `action` fires, during event handling (before the frame's
  // updates), while the returned binding lives. The newest binding hears it first; returning
  // true handles it, and older bindings are not called (a popup's Back closes the popup, not
  // the HUD's panel under it).
  [[nodiscard]] ActionBinding Bind(Action action, std::function<bool()> callback);

 private:
  void Fire(Action action);
  void UpdateKeyboard();

  Joystick joystick_;
  std::array<bool, static_cast<size_t>(Key::Count)> keys_{};
  std::array<bool, static_cast<size_t>(PadButton::Count)> buttons_{};
  std::array<bool, static_cast<size_t>(Action::Count)> pressed_{};
  std::vector<PointerEvent> events_;
  std::vector<PointerId> claimed_;  // pointers whose press the UI took, until they lift
  std::array<std::vector<std::weak_ptr<std::function<bool()>>>, static_cast<size_t>(Action::Count)> bindings_;
};

}  // namespace eh::input
