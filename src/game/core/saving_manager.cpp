#include "game/core/saving_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/core/singleton.h"
#include "game/economy/building.h"
#include "game/economy/building_slot.h"
#include "game/gathering/chest.h"

namespace eh::game {
namespace {
PlayerData& Data() { return *PlayerData::playerData; }
}  // namespace

void SavingManager::Awake() { RegisterSingleton(savingManager, *this); }

save::Store& SavingManager::store() const {
  save::Store* s = engine().GetService<save::Store>();
  assert(s && "the run has no save store");
  return *s;
}

template <class T>
bool SavingManager::TryLoad(std::string_view key, T& out) const {
  save::Loaded<T> loaded = store().Load<T>(key);
  if (loaded) {
    out = *loaded;
    return true;
  }
  if (!loaded.missing) LogError("save key '{}' ignored: {}", key, loaded.error);
  return false;
}
template bool SavingManager::TryLoad<int32_t>(std::string_view, int32_t&) const;

void SavingManager::SaveBalance() { store().Save(kResourcesBalance, save::IntList(Data().SavedBalance())); }
void SavingManager::SaveAllBuildingSlots() { store().Save(kBuildingSlots, Data().buildingSlots); }
void SavingManager::SaveBuildingLevels() { store().Save(kBuildingLevels, Data().buildingLevels); }
void SavingManager::SaveBuildingResourcesLoaded() { store().Save(kBuildingResourcesLoaded, Data().buildingResourcesLoaded); }
void SavingManager::SaveLockedAreaResourcesLoaded() {
  store().Save(kLockedAreaResourcesLoaded, Data().lockedAreaResourcesLoaded);
}
void SavingManager::SaveBuildingResourcesProduced() {
  store().Save(kBuildingResourcesProduced, Data().buildingResourcesProduced);
}
void SavingManager::SaveWaveNumber() { store().Save(kWaveNumber, Data().waveNumber); }
void SavingManager::SaveStorageLoad() { store().Save(kBuildingStorageLoad, Data().buildingStorageLoad); }
void SavingManager::SaveChests() { store().Save(kOpenedChests, Data().openedChests); }
void SavingManager::SaveChestReward() { store().Save(kWaveChestReward, Data().waveChestReward); }
void SavingManager::SaveCampfireHealth() { store().Save(kCampfireHealth, Data().campfireHealth); }
void SavingManager::SaveUnlockAreas() { store().Save(kUnlockAreas, Data().unlockAreas); }
void SavingManager::SaveTutorial() { store().Save(kCurrentTutorialStep, Data().currentTutorialStep); }

void SavingManager::SaveSettings() {
  store().Save(kMusic, Data().music);
  store().Save(kSound, Data().sound);
  store().Save(kVibrations, Data().vibrations);
}

void SavingManager::ClearSaves() {
  for (std::string_view key : {kWaveNumber, kCampfireHealth, kResourcesBalance, kBuildingSlots, kBuildingLevels,
                               kBuildingResourcesLoaded, kBuildingStorageLoad, kLockedAreaResourcesLoaded, kOpenedChests,
                               kWaveChestReward, kBuildingResourcesProduced, kUnlockAreas}) {
    store().Delete(key);
  }
}

void SavingManager::LoadGame() {
  PlayerData& d = Data();
  GameData& g = *GameData::gameData;
  const std::vector<BuildingSlot*> slots = g.Slots();

  // 1. Settings.
  if (!TryLoad(kMusic, d.music)) d.music = true;
  if (!TryLoad(kSound, d.sound)) d.sound = true;
  if (!TryLoad(kVibrations, d.vibrations)) d.vibrations = true;

  // 2. Waves completed.
  if (!TryLoad(kWaveNumber, d.waveNumber)) {
    d.waveNumber = 0;
    SaveWaveNumber();
  }

  // 3. The campfire's health (its first level's health when missing, once the campfire exists).
  TryLoad(kCampfireHealth, d.campfireHealth);

  // 4. Balance: always six entries.
  save::IntList balance;
  if (TryLoad(kResourcesBalance, balance)) {
    if (balance.size() != static_cast<size_t>(kResourceTypeCount)) {
      LogWarn("saved balance has {} entries, not {}; padded or cut to fit", balance.size(), kResourceTypeCount);
      balance.resize(static_cast<size_t>(kResourceTypeCount), 0);
    }
    d.resourcesBalance = balance;
  } else {
    d.resourcesBalance = EmptyBalance();
    SaveBalance();
  }

  // 5. Building levels; a first start lists every authored building at level 0.
  if (!TryLoad(kBuildingLevels, d.buildingLevels)) {
    d.buildingLevels.clear();
    for (BuildingSlot* slot : slots) {
      GameObject* building = slot->assignedBuilding.get();
      if (!building) continue;
      if (!d.buildingLevels.emplace(building->name(), 0).second) {
        LogError("two authored buildings are named '{}'; the second is not listed", building->name());
      }
    }
    SaveBuildingLevels();
  }

  // 6. Buildings placed into slots, and the slots' visibility.
  const bool haveSlots = TryLoad(kBuildingSlots, d.buildingSlots);
  if (!haveSlots) d.buildingSlots.clear();
  for (BuildingSlot* slot : slots) {
    if (haveSlots) {
      auto saved = d.buildingSlots.find(slot->id);
      if (saved != d.buildingSlots.end()) {
        const bool empty = !slot->assignedBuilding;
        if (empty || SlotBuildingType(slot->id) == BuildingType::TURRET) {
          if (saved->second >= 0 && static_cast<size_t>(saved->second) < g.buildingPrefabs.size() &&
              g.buildingPrefabs[static_cast<size_t>(saved->second)]) {
            slot->SpawnBuilding(saved->second);
          } else {
            LogError("slot '{}' names building template {}, which this level does not have; the slot stays as authored",
                     slot->id, saved->second);
          }
        }
      }
    }
    const bool tooEarly = slot->minWave > d.waveNumber;
    bool waiting = false;
    if (!slot->buildingNeeded.empty()) {
      auto level = d.buildingLevels.find(slot->buildingNeeded);
      waiting = level == d.buildingLevels.end() || level->second == 0;
    }
    if (tooEarly || waiting) slot->gameObject().SetActive(false);
  }

  // 7. Paid-so-far lists, products and storages.
  if (!TryLoad(kBuildingResourcesLoaded, d.buildingResourcesLoaded)) d.buildingResourcesLoaded.clear();
  if (!TryLoad(kBuildingResourcesProduced, d.buildingResourcesProduced)) d.buildingResourcesProduced.clear();
  if (!TryLoad(kBuildingStorageLoad, d.buildingStorageLoad)) d.buildingStorageLoad.clear();
  if (!TryLoad(kLockedAreaResourcesLoaded, d.lockedAreaResourcesLoaded)) d.lockedAreaResourcesLoaded.clear();

  // 8. Opened level chests stay hidden.
  if (TryLoad(kOpenedChests, d.openedChests)) {
    for (const Ref<Chest>& ref : g.levelChests) {
      Chest* chest = ref.get();
      if (chest && std::find(d.openedChests.begin(), d.openedChests.end(), chest->chestID) != d.openedChests.end()) {
        chest->gameObject().SetActive(false);
      }
    }
  } else {
    d.openedChests.clear();
  }

  // 9. The rest.
  if (!TryLoad(kWaveChestReward, d.waveChestReward)) d.waveChestReward = 0;
  if (!TryLoad(kUnlockAreas, d.unlockAreas)) d.unlockAreas.clear();
  if (!TryLoad(kCurrentTutorialStep, d.currentTutorialStep)) d.currentTutorialStep = 0;
}

}  // namespace eh::game
