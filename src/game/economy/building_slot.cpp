#include "game/economy/building_slot.h"

#include "engine/core/scene.h"
#include "game/core/game_data.h"
#include "game/economy/building.h"

namespace eh::game {

void BuildingSlot::Init() {
  GameObject* building = assignedBuilding.get();
  if (GameObject* zone = selectBuildingArea.get()) zone->SetActive(building == nullptr);
  if (!building) return;
  building->SetActive(true);
  if (auto* b = building->GetComponent<Building>()) b->Init();
}

void BuildingSlot::SpawnBuilding(int32_t _id) {
  const PrefabRef& prefab = GameData::gameData->buildingPrefabs.at(static_cast<size_t>(_id));
  GameObject& copy = scene().Instantiate(*prefab, &transform());
  assignedBuilding = copy;
  if (auto* b = copy.GetComponent<Building>()) b->buildingTitle = id + "_" + b->buildingTitle;
}

}  // namespace eh::game
