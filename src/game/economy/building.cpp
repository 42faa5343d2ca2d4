#include "game/economy/building.h"

#include "game/core/player_data.h"

namespace eh::game {

void Building::Init() {
  PlayerData& data = *PlayerData::playerData;
  if (auto saved = data.buildingLevels.find(buildingTitle); saved != data.buildingLevels.end()) {
    buildingLevel = saved->second;
  } else {
    buildingLevel = 0;
    data.SetBuildingLevel(buildingTitle, 0);
  }
  ShowLevelModel();
}

void Building::ShowLevelModel() {
  GameObject* parent = levels.get();
  if (!parent) return;
  const auto& models = parent->transform().children();
  for (size_t i = 0; i < models.size(); ++i) models[i]->gameObject().SetActive(static_cast<int32_t>(i) == buildingLevel);
}

}  // namespace eh::game
