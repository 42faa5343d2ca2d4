#pragma once
// One piece of a harvestable's broken model. It hangs still (kinematic) until its group is
// knocked off; then it shrinks away over 2 s and is gone.
#include "engine/core/game_object.h"

namespace eh {
class Rigidbody;
}

namespace eh::game {

class ResourcePiece : public Component {
 public:
  Ref<Rigidbody> rb;   // its own body, found when it wakes
  bool isDie = false;  // shrinking away

  void Awake() override;
  // Starts dying in the first fixed step after its body was let go.
  void FixedUpdate() override;
};

}  // namespace eh::game
