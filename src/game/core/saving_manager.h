#pragma once
// Moves the progress record of PlayerData to and from the save store: every key loaded once at
// the start of a level (LoadGame), one key written per save operation.
//
// Pitfalls:
// - LoadGame only fills the record (and writes the three defaults of a first start); placing
//   what the record says into the scene (saved turrets, hidden slots and chests) is the level
//   start-up's next step.
// - A key that is missing takes its default; one that does not decode is logged with its name
//   and takes its default too. Nothing is ever deleted at load.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/save/store.h"
#include "game/core/singleton.h"

namespace eh::game {

// What a first start of a level writes when its keys are missing, read off the scene.
struct LevelDefaults {
  std::vector<std::string> authoredBuildings;  // keys of the buildings placed in the level, at level 0
  float campfireHealth = 0;                    // the scene campfire's full health at level 0; 0 without one
};

class SavingManager : public Component {
 public:
  static inline Ref<SavingManager> savingManager;
  // The level's save manager.
  static SavingManager& Get() { return CheckedSingleton(savingManager, "SavingManager"); }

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
                                    kCurrentScene = "currentScene", kChestCoins = "chestCoins";
  // Every key the game stores.
  static constexpr std::string_view kAllKeys[] = {kMusic,
                                                  kSound,
                                                  kVibrations,
                                                  kWaveNumber,
                                                  kCampfireHealth,
                                                  kResourcesBalance,
                                                  kBuildingLevels,
                                                  kBuildingSlots,
                                                  kBuildingResourcesLoaded,
                                                  kBuildingResourcesProduced,
                                                  kBuildingStorageLoad,
                                                  kLockedAreaResourcesLoaded,
                                                  kOpenedChests,
                                                  kWaveChestReward,
                                                  kUnlockAreas,
                                                  kCurrentTutorialStep,
                                                  kCurrentScene,
                                                  kChestCoins};

  void Awake() override;

  // Each writes one key from PlayerData at once (SaveSettings writes three).
  void SaveBalance();
  void SaveAllBuildingSlots();
  void SaveBuildingLevels();
  void SaveBuildingResourcesLoaded();
  void SaveLockedAreaResourcesLoaded();
  void SaveBuildingResourcesProduced();
  void SaveWaveNumber();
  void SaveStorageLoad();
  void SaveChests();
  void SaveChestCoins();
  void SaveChestReward();
  void SaveCampfireHealth();
  void SaveUnlockAreas();
  void SaveTutorial();
  void SaveSettings();

  // Deletes the progress keys of the level; settings, the tutorial step and "currentScene" stay.
  void ClearSaves();
  // Loads every key into PlayerData, in the keys' order. Missing keys take their defaults; only
  // "waveNumber", "resourcesBalance" and "buildingLevels" are then written back. Counts
  // (amounts, levels, waves, the tutorial step) outside 0 to 10^9 are taken as the nearest
  // bound, with one line naming the key.
  void LoadGame(const LevelDefaults& defaults);

  // The run's save store (an engine service).
  save::Store& store() const;

  // Loads `key` into `out`; false when it is missing or does not decode (logged).
  template <class T>
  bool TryLoad(std::string_view key, T& out) const;
};

}  // namespace eh::game
