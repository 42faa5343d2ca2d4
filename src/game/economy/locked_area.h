#pragma once
// A fenced part of the level, opened by paying its price into its purchase zone. Unlocking
// saves the area's id at once, then the stand shrinks away, the fence and then the whole area
// sink into the ground, and the area's object is deactivated, which takes the fence (its
// collider and its navmesh obstacle) out of the way. An unlocked area stays open at later
// starts of the level.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/core/enums.h"

namespace eh::render {
class ParticleSystem;
}

namespace eh::game {

class PurchaseAreaZone;

class LockedArea : public Component {
 public:
  std::string areaID;  // key of its paid-so-far list and of "unlockAreas"; unique in the level
  Ref<PurchaseAreaZone> purchaseAreaZone;
  std::vector<ResourceType> resourceTypes;
  std::vector<int32_t> resourcePrices;
  Ref<GameObject> purchaseStand;
  Ref<GameObject> fence;
  Ref<render::ParticleSystem> particles;  // played when the area opens

  // The price is paid: the id is saved, then the opening animation runs.
  void AreaUnlocked();
  // The opening: its first step at once (the purchase zone hides before anything else lands).
  Routine UnlockAnim();
};

}  // namespace eh::game
