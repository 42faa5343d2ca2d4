#pragma once
// Keeps a world-space label (a canvas over a zone) inside the screen: when what it draws would
// reach past an edge of the main camera's view, the label slides sideways in the camera's
// plane until it is clear of the edge again; back in view, it returns to its own place.
//
// Pitfall: its place is the local position it had when first active. A label whose position
// other code moves (one that follows the player) must not carry this component.
#include "engine/core/game_object.h"

namespace eh::game {

class KeepOnScreen : public Component {
 public:
  float margin = 0.02f;  // share of the screen's width kept clear at each edge [Limit: 0..0.25]

  void Awake() override;
  void LateUpdate() override;

 private:
  vec3 home_{0};
};

}  // namespace eh::game
