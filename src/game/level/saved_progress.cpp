#include "game/level/saved_progress.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/defence/campfire.h"
#include "game/economy/building_slot.h"
#include "game/gathering/chest.h"

namespace eh::game {
namespace {

// Spawns the saved building of `slot`, if the save holds one it may take.
void PlaceSavedBuilding(BuildingSlot& slot, const GameData& gameData, const PlayerData& data) {
  auto saved = data.buildingSlots.find(slot.id);
  if (saved == data.buildingSlots.end()) return;
  // A slot with an authored building keeps it, unless it is a turret slot (its level-0 stand-in).
  if (slot.assignedBuilding && SlotBuildingType(slot.id) != BuildingType::TURRET) return;
  const int32_t index = saved->second;
  if (index < 0 || static_cast<size_t>(index) >= gameData.buildingPrefabs.size() ||
      !gameData.buildingPrefabs[static_cast<size_t>(index)]) {
    LogError(
        "save key '{}': slot '{}' names building template {}, which this level does not have; the slot "
        "stays as authored",
        SavingManager::kBuildingSlots, slot.id, index);
    return;
  }
  slot.SpawnBuilding(index);
}

// A slot that waits for a building waits for that alone: building it revealed the slot whatever
// its minWave, so a restart must not hide it again (with what was built there) until that wave.
bool StillWaits(const BuildingSlot& slot, const PlayerData& data) {
  if (slot.buildingNeeded.empty()) return slot.minWave > data.waveNumber;
  auto level = data.buildingLevels.find(slot.buildingNeeded);
  return level == data.buildingLevels.end() || level->second == 0;
}

}  // namespace

LevelDefaults LevelDefaultsOf(const GameData& gameData) {
  LevelDefaults defaults;
  for (const BuildingSlot* slot : LevelSlots(gameData)) {
    if (const GameObject* building = slot->assignedBuilding.get())
      defaults.authoredBuildings.push_back(building->name());
  }
  if (const Campfire* campfire = gameData.campfire.get(); campfire && !campfire->healthByLevel.empty())
    defaults.campfireHealth = campfire->healthByLevel.front();
  return defaults;
}

void PlaceSavedProgress(const GameData& gameData, const PlayerData& data) {
  for (BuildingSlot* slot : LevelSlots(gameData)) {
    PlaceSavedBuilding(*slot, gameData, data);
    if (StillWaits(*slot, data)) slot->gameObject().SetActive(false);
  }
  for (const Ref<Chest>& ref : gameData.levelChests) {
    Chest* chest = ref.get();
    if (!chest ||
        std::find(data.openedChests.begin(), data.openedChests.end(), chest->chestID) == data.openedChests.end()) {
      continue;
    }
    chest->gameObject().SetActive(false);
    if (auto left = data.chestCoins.find(chest->chestID); left != data.chestCoins.end()) {
      chest->ThrowOutLeftCoins(left->second);
    }
  }
}

}  // namespace eh::game
