/*
 * Copies the player's position every fixed step; without a player nothing moves.
 */
#include "game/defence/zombie_spawn_points.h"

namespace eh::game {

void ZombieSpawnPoints::FixedUpdate() {
  if (const GameObject* p = player.get()) transform().SetPosition(p->transform().position());
}

}  // namespace eh::game
