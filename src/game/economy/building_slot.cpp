/*
 * Fills level slots with buildings by two paths that share Place. The player's choice is
 * initialised and saved at once, while a load-time placement only creates the copy, which a later
 * Init of the slot shows and initialises.
 */
#include "game/economy/building_slot.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/economy/building.h"

namespace eh::game {

std::vector<BuildingSlot*> LevelSlots(const GameData& gameData) {
  std::vector<BuildingSlot*> out;
  if (GameObject* parent = gameData.buildingSlots.get()) {
    for (Transform* child : parent->transform().children()) {
      // Children without a BuildingSlot are skipped, so a position in the list can differ from the
      // child index.
      if (auto* slot = child->gameObject().GetComponent<BuildingSlot>()) out.push_back(slot);
    }
  }
  return out;
}

void BuildingSlot::Init() {
  GameObject* building = assignedBuilding.get();
  if (GameObject* zone = selectBuildingArea.get()) zone->SetActive(building == nullptr);
  if (!building) return;
  building->SetActive(true);
  if (auto* b = building->GetComponent<Building>()) b->Init();
}

void BuildingSlot::AssignBuilding(const PrefabRef& _building) {
  if (!_building) return;
  GameObject& copy = Place(*_building);
  Building* b = copy.GetComponent<Building>();
  if (!b) {
    LogError("slot '{}': template '{}' has no Building; nothing is saved", id, _building->name());
    return;
  }
  // Must come after Place: Init looks up and saves the level under the key that Place has just
  // prefixed.
  b->Init();
  PlayerData::Get().AddBuildingToSlot(id, b->gamedataID);
}

void BuildingSlot::SpawnBuilding(int32_t _id) {
  // An index outside the list throws, and so does a negative one, which the cast turns into a huge
  // value.
  const PrefabRef& prefab = GameData::Get().buildingPrefabs.at(static_cast<size_t>(_id));
  Place(*prefab);
}

GameObject& BuildingSlot::Place(const Prefab& prefab) {
  GameObject& copy = scene().Instantiate(prefab, &transform());
  assignedBuilding = copy;
  // Slot "a" and title "b" give "a_b", so copies of one template in different slots keep separate
  // levels.
  if (auto* b = copy.GetComponent<Building>()) b->buildingTitle = id + "_" + b->buildingTitle;
  return copy;
}

}  // namespace eh::game
