/*
 * Connects the shared delivery steps to one building. The price follows the building's current
 * level, payments are recorded in the player data under its key, and full payment ends in its
 * Upgrade.
 */
#include "game/economy/building_area.h"

#include "engine/anim/animator.h"
#include "game/core/player_data.h"
#include "game/economy/building.h"

namespace eh::game {

// Clearing the flag lets the next entry start a delivery, as an entry is ignored while it is set.
// Stopping the routines also drops a pending delayed animator restart, so the restart is done
// here.
void BuildingArea::Restore() {
  isPlayerInside = false;
  StopAllRoutines();
  if (anim::Animator* a = animator.get()) {
    a->Rebind();
    a->SetEnabled(true);
  }
}

void BuildingArea::ActivateBuilding() {
  if (Building* b = building.get()) b->Upgrade();
}

DeliveryZone::PriceList BuildingArea::Price() const {
  const Building* b = building.get();
  if (!b) return {};
  const LevelPrices* row = b->CurrentPrices();
  if (!row) return {};
  // The price holds views into the building's lists, not copies, so use it before those lists
  // change.
  return {b->resourceTypes, row->levelPrices};
}

const save::IntList* BuildingArea::PaidSoFar() const {
  const Building* b = building.get();
  if (!b) return nullptr;
  const save::IntListMap& paid = PlayerData::Get().buildingResourcesLoaded;
  auto it = paid.find(b->buildingTitle);
  return it == paid.end() ? nullptr : &it->second;
}

void BuildingArea::RecordPayment(int32_t _positions, int32_t _index, int32_t _amount) {
  if (const Building* b = building.get())
    PlayerData::Get().ResourceLoaded(b->buildingTitle, _positions, _index, _amount);
}

void BuildingArea::Complete() {
  if (Building* b = building.get()) b->Upgrade();
}

}  // namespace eh::game
