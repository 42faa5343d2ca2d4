#include "game/economy/purchase_area_zone.h"

#include "game/core/player_data.h"
#include "game/economy/locked_area.h"

namespace eh::game {

DeliveryZone::PriceList PurchaseAreaZone::Price() const {
  const LockedArea* area = lockedArea.get();
  if (!area) return {};
  return {area->resourceTypes, area->resourcePrices};
}

const save::IntList* PurchaseAreaZone::PaidSoFar() const {
  const LockedArea* area = lockedArea.get();
  const PlayerData* data = PlayerData::playerData.get();
  if (!area || !data) return nullptr;
  auto it = data->lockedAreaResourcesLoaded.find(area->areaID);
  return it == data->lockedAreaResourcesLoaded.end() ? nullptr : &it->second;
}

void PurchaseAreaZone::UnlockArea() {
  if (LockedArea* area = lockedArea.get()) area->AreaUnlocked();
}

void PurchaseAreaZone::RecordPayment(int32_t _positions, int32_t _index, int32_t _amount) {
  if (const LockedArea* area = lockedArea.get()) {
    PlayerData::playerData->LockedAreaResourceLoaded(area->areaID, _positions, _index, _amount);
  }
}

}  // namespace eh::game
