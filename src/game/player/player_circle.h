#pragma once
// The ring on the ground under the player: spins endlessly and trails the player.
#include "engine/core/game_object.h"

namespace eh::game {

class PlayerCircle : public Component {
 public:
  float speed = 4;  // [s] per full turn
  Ref<GameObject> player;
  vec3 newPos{0};  // set when first active; not read

  void Start() override;
  void Update() override;
};

}  // namespace eh::game
