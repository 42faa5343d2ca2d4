/*
 * Polls the joystick each frame and, on a push past the threshold, switches off the HUD's hint and
 * then its own object, which ends the polling.
 */
#include "game/ui/joystick_tutorial.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/ui/gui_controller.h"

namespace eh::game {

void JoystickTutorial::Awake() {
  input::Input* in = engine().GetService<input::Input>();
  joystick = in ? &in->joystick() : nullptr;
}

void JoystickTutorial::Update() {
  if (!joystick) return;
  // A push of exactly 0.5 does not count yet.
  if (std::abs(joystick->horizontal()) <= kPushThreshold && std::abs(joystick->vertical()) <= kPushThreshold) return;
  if (GameObject* hint = GUIController::Get().joystickTutorial.get()) hint->SetActive(false);
  gameObject().SetActive(false);
}

}  // namespace eh::game
