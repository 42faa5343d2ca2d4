/*
 * Start launches an endless additive turn about local z, linear so that the spin does not slow
 * down between loops. Update sends the ring after the player with x and z tweens lasting twenty
 * frame times.
 */
#include "game/player/player_circle.h"

#include "engine/core/time.h"
#include "engine/tween/transform_tweens.h"

namespace eh::game {

void PlayerCircle::Start() {
  newPos = vec3(transform().position().x, 0.01f, transform().position().z);
  tween::LocalRotate(transform(), {0, 0, 360}, speed, tween::RotateMode::Add)
      .SetLoops(-1, tween::LoopType::Restart)
      .SetEase(tween::Ease::Linear);
}

void PlayerCircle::Update() {
  GameObject* p = player.get();
  if (!p) return;
  const vec3 to = p->transform().position();
  const float duration = 20 * time().deltaTime;
  tween::MoveX(transform(), to.x, duration);
  tween::MoveZ(transform(), to.z, duration);
}

}  // namespace eh::game
