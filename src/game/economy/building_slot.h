#pragma once
// A fixed place in the level where a building stands or can be placed. Slots with an authored
// building hold the campfire, the firework and the like; empty ones offer the turret choice
// through their select zone. A slot never goes back from holding a building to empty.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"

namespace eh::game {

class GameData;

class BuildingSlot : public Component {
 public:
  std::string id;                         // slot id: key in "buildingSlots", prefix of placed keys
  Ref<GameObject> assignedBuilding;       // the building standing here, if any
  Ref<GameObject> selectBuildingArea;     // the select zone offering the turret choice
  int32_t minWave = 0;                    // shown once waveNumber reaches this
  std::string buildingNeeded;             // building key that must be built first; "" = none
  std::vector<Ref<GameObject>> canvases;  // world labels hidden during a wave

  // No building: the select zone is shown. With one: the zone is hidden, the building shown
  // and initialised.
  void Init();
  // The player's choice: places a copy of `_building` here, keyed "<id>_<title>", initialises
  // it (level 0, saved) and saves the slot's template index.
  void AssignBuilding(const PrefabRef& _building);
  // Load-time placement of template `_id` of GameData's buildingPrefabs: no Init, no save.
  void SpawnBuilding(int32_t _id);

 private:
  // Places a copy of `prefab` as the slot's building and prefixes its key.
  GameObject& Place(const Prefab& prefab);
};

// The level's slot list: the BuildingSlot of every child of GameData's `buildingSlots`, in child
// order, inactive ones included.
std::vector<BuildingSlot*> LevelSlots(const GameData& gameData);

}  // namespace eh::game
