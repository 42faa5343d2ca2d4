#pragma once
// Keeps a world-space label (a canvas over a zone) inside the screen while what it belongs to
// (its parent) is in view: when what the label draws would reach past an edge of the main
// camera's view, it slides sideways in the camera's plane until it is clear of the edge; away
// from the edge it is at its own place. The label of a zone out of view goes with its zone.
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
