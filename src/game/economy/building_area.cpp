#include "game/economy/building_area.h"

#include "engine/anim/animator.h"
#include "game/core/player_data.h"
#include "game/economy/building.h"

namespace eh::game {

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
  return {b->resourceTypes, row->levelPrices};
}

const save::IntList* BuildingArea::PaidSoFar() const {
  const Building* b = building.get();
  const PlayerData* data = PlayerData::playerData.get();
  if (!b || !data) return nullptr;
  auto it = data->buildingResourcesLoaded.find(b->buildingTitle);
  return it == data->buildingResourcesLoaded.end() ? nullptr : &it->second;
}

void BuildingArea::RecordPayment(int32_t _positions, int32_t _index, int32_t _amount) {
  if (const Building* b = building.get())
    PlayerData::playerData->ResourceLoaded(b->buildingTitle, _positions, _index, _amount);
}

void BuildingArea::Complete() {
  if (Building* b = building.get()) b->Upgrade();
}

}  // namespace eh::game
