/*
 * Starts new x and z tweens each frame towards the player's current position, each lasting one
 * frame's time.
 */
#include "game/player/follow_player.h"

#include "engine/core/time.h"
#include "engine/tween/transform_tweens.h"

namespace eh::game {

void FollowPlayer::Update() {
  GameObject* p = player.get();
  if (!p) return;
  const vec3 to = p->transform().position();
  tween::MoveX(transform(), to.x, time().deltaTime);
  tween::MoveZ(transform(), to.z, time().deltaTime);
}

}  // namespace eh::game
