#pragma once
// The player's progress in the current level and the three settings switches. Every change of
// progress goes through an operation here, which updates the record and writes the changed key
// at once through the SavingManager; only the balance is written on a quiet-period timer.
// When first active in a level it runs the level's start-up sequence.
#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/save/store.h"
#include "game/core/authored_data.h"

namespace eh::game {

class PlayerCanvas;

class PlayerData : public Component {
 public:
  static inline Ref<PlayerData> playerData;

  Ref<PlayerCanvas> playerCanvas;  // authored: shows collected amounts over the player
  ResourceList resourcesBalance;
  save::IntMap buildingSlots;                  // slot id -> index in GameData's buildingPrefabs
  save::IntMap buildingLevels;                 // building key -> level (0 = not built)
  save::IntListMap buildingResourcesLoaded;    // building key -> paid-so-far list
  save::IntMap buildingResourcesProduced;      // building key -> products waiting
  save::IntMap buildingStorageLoad;            // building key -> items in its storage
  save::IntListMap lockedAreaResourcesLoaded;  // area id -> paid-so-far list
  save::StringList openedChests;
  save::StringList unlockAreas;
  int32_t waveNumber = 0;       // waves completed in this level; the next wave's index
  int32_t waveChestReward = 0;  // gold in the wave chest not yet opened [Limit: >= 0]
  float campfireHealth = 0;
  int32_t currentTutorialStep = 0;
  bool isDebug = false;       // authored: start every level with the debug amounts
  bool tutorialOff = false;   // authored: with isDebug, skip the tutorial
  float timeToSave = 1;       // authored [s]: the balance is saved after this much quiet
  float timerToSave = 0;      // [s]
  bool isSaved = true;
  bool music = true;
  bool sound = true;
  bool vibrations = true;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  void BalanceChanged(ResourceType _type, int32_t _amount);
  void AddBuildingToSlot(const std::string& _slotID, int32_t _buildingID);
  void SetBuildingLevel(const std::string& _buildingId, int32_t _level);
  void ResourceLoaded(const std::string& _buildingTitle, int32_t _typesAmount, int32_t _type, int32_t _amount);
  void ResetLoadedResource(const std::string& _buildingTitle);
  void ResourceProduced(const std::string& _buildingTitle, int32_t _amount);
  void ResetProducedResource(const std::string& _buildingTitle);
  void LockedAreaResourceLoaded(const std::string& _areaId, int32_t _typesAmount, int32_t _type, int32_t _amount);
  void WaveComplete();
  void CampireHealthChanged();
  void UpdateSlots();
  void ChangeStorageLoad(const std::string& _buildingTitle, int32_t _load);
  void ChestOpened(const std::string& _chestID);
  void AddChestReward(int32_t _reward);
  void UnlockArea(const std::string& _areaID);
  void NextTutorialStep();
  void StartWithDebug();
  void MoveToNextLevel();
  void BuildingSlotsInit();
  void LockedAreaInit();

  // The level start-up sequence, in its fixed order.
  void StartUp();

  // --- Products collected from an output pile, on their way to the player. From the moment
  // they leave the pile they count in every saved balance, so a quit during their flight
  // neither loses them nor gives them twice.
  ResourceList resourcesInFlight = EmptyBalance();  // by ResourceType
  // Empties the pile of `_buildingTitle` (as ResetProducedResource) and adds `_inFlight` (by
  // ResourceType) to what is in flight; the pile and the balance with it are one commit.
  void ProducedResourceCollected(const std::string& _buildingTitle, const ResourceList& _inFlight);
  // A product in flight reached the player: `_amount` of `_type` moves into the balance
  // (BalanceChanged).
  void ProducedResourceArrived(ResourceType _type, int32_t _amount);
  // What the balance save writes: the balance with the products in flight.
  ResourceList SavedBalance() const;

 private:
  bool startedUp_ = false;
};

}  // namespace eh::game
