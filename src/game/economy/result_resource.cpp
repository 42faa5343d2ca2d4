/*
 * Carries one product from the pile to the balance: the jump is only for show, and Arrive does the
 * crediting, called by the item's own timer or by the pile.
 */
#include "game/economy/result_resource.h"

#include "engine/core/scene.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/player_data.h"

namespace eh::game {
namespace {
constexpr float kJumpHeight = 1.0f;  // [m]
constexpr float kJumpTime = 0.1f;    // [s]
constexpr double kArrival = 0.1;     // [s] after the jump starts
}  // namespace

void ResultResource::GoToPlayer(GameObject& _player) {
  // Set before the jump, so the pile leaves this item out of later collections and out of its
  // recount.
  sent_ = true;
  tween::Jump(transform(), _player.transform().position(), kJumpHeight, 1, kJumpTime, false);
  StartRoutine(CollectAndDie());
}

Routine ResultResource::CollectAndDie() {
  co_await Wait(kArrival);
  Arrive();
}

void ResultResource::Arrive() {
  // Both CollectAndDie and the pile's final sweep may get here; the first call credits the amount
  // and the later one must not.
  if (arrived_) return;
  arrived_ = true;
  PlayerData::Get().ProducedResourceArrived(resourceType, amount);
  scene().Destroy(gameObject());
}

}  // namespace eh::game
