/*
 * Turns calls about the player's actions into parameter writes on the Animator that Awake looks
 * up. Lasting states are bools that hold until cleared, while the chest kick and death are
 * triggers. Without an Animator, Awake logs an error and the other calls do nothing.
 */
#include "game/player/player_animation_controller.h"

#include "engine/core/log.h"

namespace eh::game {

void PlayerAnimationController::Awake() {
  animator = GetComponent<anim::Animator>();
  if (!animator)
    LogError("PlayerAnimationController on '{}' needs an Animator on the same object", gameObject().name());
}

void PlayerAnimationController::Run() {
  if (anim::Animator* a = animator.get()) a->SetBool("isRunning", true);
}

void PlayerAnimationController::Stop() {
  if (anim::Animator* a = animator.get()) a->SetBool("isRunning", false);
}

void PlayerAnimationController::Chop(bool _isActive) {
  if (anim::Animator* a = animator.get()) a->SetBool("isChopping", _isActive);
}

// PlayerController uses this one flag for both ROCK and VEIN work.
void PlayerAnimationController::Mine(bool _isActive) {
  if (anim::Animator* a = animator.get()) a->SetBool("isMining", _isActive);
}

void PlayerAnimationController::Shoot(bool _isActive) {
  if (anim::Animator* a = animator.get()) a->SetBool("isShooting", _isActive);
}

void PlayerAnimationController::OpenChest() {
  if (anim::Animator* a = animator.get()) a->SetTrigger("KickChest");
}

void PlayerAnimationController::Dead() {
  if (anim::Animator* a = animator.get()) a->SetTrigger("Dead");
}

void PlayerAnimationController::Reset() {
  anim::Animator* a = animator.get();
  if (!a) return;
  a->SetBool("isRunning", false);
  a->SetBool("isShooting", false);
  a->SetBool("isChopping", false);
  // Clearing the bools does not leave a state entered by a trigger such as "Dead"; rebinding does.
  a->Rebind();
}

}  // namespace eh::game
