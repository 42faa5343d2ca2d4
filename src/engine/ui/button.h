#pragma once
// A pressable area: the rectangle of its object. A press that starts and ends on it calls
// `onClick`; while held, its target graphic shows the pressed tint. A button that is not
// interactable shows the disabled tint and lets pointers through to what lies below (the
// joystick), as do inactive and disabled ones. Pointers reach buttons through UiInput.
#include <functional>
#include <glm/vec4.hpp>

#include "engine/core/ref.h"
#include "engine/ui/ui_component.h"

namespace eh::ui {

class Graphic;

class Button final : public UiComponent {
 public:
  Button() : UiComponent(Kind::Button) {}

  void OnEnable() override;
  void OnDisable() override;

  // Called on a click, during input handling before the frame's updates.
  std::function<void()> onClick;
  // The graphic tinted by the button's state; empty means the graphic on its own object.
  Ref<Graphic> targetGraphic;
  glm::vec4 normalColor{1, 1, 1, 1};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
  glm::vec4 disabledColor{0.62f, 0.62f, 0.62f, 1};

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  bool isPressed() const { return pressed_; }

  // Runs `onClick` when the button is interactable and active; true if it ran (keyboard,
  // gamepad and tests use it; pointers go through UiInput).
  bool Click();

  // --- for UiInput
  void SetPressed(bool pressed);
  // Re-applies the tint for the current state (after `targetGraphic` or the colours changed).
  void RefreshTint();

 private:
  Graphic* Target() const;

  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace eh::ui
