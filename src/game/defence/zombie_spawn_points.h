#pragma once
// Keeps the spawn points on the player: the holder of the points moves to the player every
// fixed step, so the authored pattern of points travels with the player.
#include "engine/core/game_object.h"

namespace eh::game {

class ZombieSpawnPoints : public Component {
 public:
  Ref<GameObject> player;  // the player character

  void FixedUpdate() override;
};

}  // namespace eh::game
