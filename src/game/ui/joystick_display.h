#pragma once
// Draws the on-screen joystick where the player holds it: the background ring under the finger
// and the knob pushed towards the drag. Both hide while the stick is not held.
#include "engine/core/game_object.h"

namespace eh::ui {
class RectTransform;
}

namespace eh::game {

class JoystickDisplay : public Component {
 public:
  Ref<ui::RectTransform> background;  // anchored at the canvas's lower-left corner
  Ref<ui::RectTransform> knob;        // a child of the background, centred on it

  void LateUpdate() override;
};

}  // namespace eh::game
