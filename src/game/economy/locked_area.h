#pragma once
// A fenced part of the level, opened by paying its price into its purchase zone.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/core/enums.h"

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
};

}  // namespace eh::game
