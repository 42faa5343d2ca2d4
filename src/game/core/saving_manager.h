#pragma once
// Moves the progress record of PlayerData to and from the save store: every key loaded once at
// the start of a level (LoadGame), one key written per save operation.
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/save/store.h"

namespace eh::game {

class SavingManager : public Component {
 public:
  static inline Ref<SavingManager> savingManager;

  // The save keys.
  static constexpr std::string_view kMusic = "music", kSound = "sound", kVibrations = "vibrations",
                                    kWaveNumber = "waveNumber", kCampfireHealth = "campfireHealth",
                                    kResourcesBalance = "resourcesBalance", kBuildingLevels = "buildingLevels",
                                    kBuildingSlots = "buildingSlots",
                                    kBuildingResourcesLoaded = "buildingResourcesLoaded",
                                    kBuildingResourcesProduced = "buildingResourcesProduced",
                                    kBuildingStorageLoad = "buildingStorageLoad",
                                    kLockedAreaResourcesLoaded = "lockedAreaResourcesLoaded",
                                    kOpenedChests = "openedChests", kWaveChestReward = "waveChestReward",
                                    kUnlockAreas = "unlockAreas", kCurrentTutorialStep = "currentTutorialStep",
                                    kCurrentScene = "currentScene";
  // Every key the game stores.
  static constexpr std::string_view kAllKeys[] = {
      kMusic, kSound, kVibrations, kWaveNumber, kCampfireHealth, kResourcesBalance, kBuildingLevels, kBuildingSlots,
      kBuildingResourcesLoaded, kBuildingResourcesProduced, kBuildingStorageLoad, kLockedAreaResourcesLoaded,
      kOpenedChests, kWaveChestReward, kUnlockAreas, kCurrentTutorialStep, kCurrentScene};

  void Awake() override;

  void SaveBalance();
  void SaveAllBuildingSlots();
  void SaveBuildingLevels();
  void SaveBuildingResourcesLoaded();
  void SaveLockedAreaResourcesLoaded();
  void SaveBuildingResourcesProduced();
  void SaveWaveNumber();
  void SaveStorageLoad();
  void SaveChests();
  void SaveChestReward();
  void SaveCampfireHealth();
  void SaveUnlockAreas();
  void SaveTutorial();
  void SaveSettings();

  // Deletes the twelve progress keys of the level; settings, the tutorial step and
  // "currentScene" stay.
  void ClearSaves();
  // Loads the whole record into PlayerData, spawning saved turrets and hiding slots and opened
  // chests. A key whose value does not decode counts as missing (one error line).
  void LoadGame();

  // The run's save store (an engine service).
  save::Store& store() const;

  // Loads `key` into `out`; false when it is missing or does not decode (logged).
  template <class T>
  bool TryLoad(std::string_view key, T& out) const;
};

}  // namespace eh::game
