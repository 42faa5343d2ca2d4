#pragma once
// The joystick hint: shown at the start of a level while the tutorial is at its first step, and
// hidden for good as soon as the player pushes the stick past half way on either axis.
#include "engine/core/game_object.h"

namespace eh::input {
class Joystick;
}

namespace eh::game {

class JoystickTutorial : public Component {
 public:
  static constexpr float kPushThreshold = 0.5f;  // a push beyond this on either axis hides the hint

  // The engine's joystick (keyboard and gamepad feed it too), found when first active.
  input::Joystick* joystick = nullptr;

  void Awake() override;
  void Update() override;
};

}  // namespace eh::game
