/*
 * Looks up the zombie once in Awake, starting from the parent, and passes trigger contacts to its
 * ContactBegins and ContactEnds. Contacts are dropped while the zombie is missing or disabled, as
 * it is after death.
 */
#include "game/defence/zombie_reach.h"

#include "engine/core/log.h"
#include "game/defence/zombie_movement.h"

namespace eh::game {

void ZombieReach::Awake() {
  const Transform* parent = transform().parent();
  zombie_ = parent ? parent->gameObject().GetComponentInParent<ZombieMovement>() : nullptr;
  if (!zombie_) LogError("'{}' has a ZombieReach but no ZombieMovement above it", gameObject().name());
}

void ZombieReach::OnTriggerEnter(Collider& other) {
  if (ZombieMovement* z = zombie_.get(); z && z->isActiveAndEnabled()) z->ContactBegins(other);
}

void ZombieReach::OnTriggerExit(Collider& other) {
  if (ZombieMovement* z = zombie_.get(); z && z->isActiveAndEnabled()) z->ContactEnds(other);
}

}  // namespace eh::game
