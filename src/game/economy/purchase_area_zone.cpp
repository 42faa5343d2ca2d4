/*
 * Connects the general delivery zone to a locked area: the price comes from the area, payments go
 * to PlayerData under its id, and completion opens it.
 */
#include "game/economy/purchase_area_zone.h"

#include "game/core/player_data.h"
#include "game/economy/locked_area.h"

namespace eh::game {

DeliveryZone::PriceList PurchaseAreaZone::Price() const {
  const LockedArea* area = lockedArea.get();
  if (!area) return {};
  return {area->resourceTypes, area->resourcePrices};
}

// Null means that nothing is recorded yet or that no area is set. Otherwise the pointer leads into
// PlayerData's own map and is not a copy.
const save::IntList* PurchaseAreaZone::PaidSoFar() const {
  const LockedArea* area = lockedArea.get();
  if (!area) return nullptr;
  const save::IntListMap& paid = PlayerData::Get().lockedAreaResourcesLoaded;
  auto it = paid.find(area->areaID);
  return it == paid.end() ? nullptr : &it->second;
}

// Does not look at what has been paid; that is settled before Complete calls it.
void PurchaseAreaZone::UnlockArea() {
  if (LockedArea* area = lockedArea.get()) area->AreaUnlocked();
}

void PurchaseAreaZone::RecordPayment(int32_t _positions, int32_t _index, int32_t _amount) {
  if (const LockedArea* area = lockedArea.get()) {
    PlayerData::Get().LockedAreaResourceLoaded(area->areaID, _positions, _index, _amount);
  }
}

}  // namespace eh::game
