#pragma once
// Anything the player builds and upgrades by paying resources: the campfire, the firework,
// turrets, the sawmill and the furnace.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/core/authored_data.h"

namespace eh::game {

class Building : public Component {
 public:
  std::string buildingTitle;  // the building key; prefixed with the slot id when placed in one
  int32_t gamedataID = 0;     // index of this template in GameData's buildingPrefabs
  BuildingType buildingType = BuildingType::CAMPFIRE;
  Ref<GameObject> levels;  // child L is the model shown at level L
  std::vector<ResourceType> resourceTypes;
  PricesList resourcePrices;
  std::vector<Ref<GameObject>> canvases;  // world labels hidden during a wave
  int32_t buildingLevel = 0;  // set by the code

  // Restores the level from the saved levels (saving level 0 when there is none) and shows its
  // model.
  void Init();
  // Hides every level model and shows the one of the current level.
  void ShowLevelModel();
};

}  // namespace eh::game
