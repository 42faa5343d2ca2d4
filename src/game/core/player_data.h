#pragma once
// The player's progress in the current level and the three settings switches. Every change of
// progress goes through an operation here, which updates the record and writes the changed key
// at once through the SavingManager. Only the balance waits: it is written once it has been
// quiet for `timeToSave`, when resources move between it and a building, a storage or an area
// (in the same commit as the other side, so a kill never loses or doubles them), and when the
// app pauses or quits.
//
// When first active in a level it runs the level's start-up sequence (installed by the level
// layer, see level_hooks.h).
//
// Pitfalls:
// - Operations report nothing: a key that cannot be written is logged by the store and kept in
//   memory; the record stays what the player sees.
// - Settings (`music`, `sound`, `vibrations`) are set by the settings panel itself, which then
//   calls SaveSettings of the SavingManager.
#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/save/store.h"
#include "game/core/authored_data.h"
#include "game/core/singleton.h"

namespace eh::game {

class PlayerCanvas;
class SavingManager;

class PlayerData : public Component {
 public:
  static inline Ref<PlayerData> playerData;
  // The level's record.
  static PlayerData& Get() { return CheckedSingleton(playerData, "PlayerData"); }

  Ref<PlayerCanvas> playerCanvas;              // authored: shows collected amounts over the player
  ResourceList resourcesBalance;               // six entries, by ResourceType; not clamped
  save::IntMap buildingSlots;                  // slot id -> index in GameData's buildingPrefabs
  save::IntMap buildingLevels;                 // building key -> level (0 = not built)
  save::IntListMap buildingResourcesLoaded;    // building key -> paid-so-far list
  save::IntMap buildingResourcesProduced;      // building key -> products waiting
  save::IntMap buildingStorageLoad;            // building key -> items in its storage
  save::IntListMap lockedAreaResourcesLoaded;  // area id -> paid-so-far list
  save::StringList openedChests;
  save::IntMap chestCoins;  // level chest id -> coins it threw out that are not picked up yet
  save::StringList unlockAreas;
  int32_t waveNumber = 0;           // waves completed in this level; the next wave's index
  int32_t waveChestReward = 0;      // gold in the wave chest not yet opened [Limit: >= 0]
  float campfireHealth = 0;         // the campfire's health as last recorded
  int32_t currentTutorialStep = 0;  // 0..14 while the tutorial runs; 15 and up: over
  bool isDebug = false;             // authored: start every level with the debug amounts
  bool tutorialOff = false;         // authored: with isDebug, skip the tutorial
  float timeToSave = 1;             // authored [s] [Limit: >= 0]: quiet time before the balance is written
  float timerToSave = 0;            // [s] left until the balance is written
  bool isSaved = true;              // no balance change waits to be written
  bool music = true;
  bool sound = true;
  bool vibrations = true;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  // Writes a balance change that is still waiting: the app may never come back.
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // --- the balance
  // Adds `_amount` (may be negative; no floor) to the balance of `_type`; the HUD, and for a
  // gain of 1 or more the player's label and collect sound, show it. Written after the quiet time.
  void BalanceChanged(ResourceType _type, int32_t _amount);

  // --- buildings and slots (each written at once)
  // Records the building template `_buildingID` placed in slot `_slotID`; refused (one error
  // line, nothing saved) when the slot already holds one.
  void AddBuildingToSlot(const std::string& _slotID, int32_t _buildingID);
  // Sets the level of building key `_buildingId`.
  void SetBuildingLevel(const std::string& _buildingId, int32_t _level);
  // Adds `_amount` at position `_type` of the building's paid-so-far list, made of
  // `_typesAmount` zeros when new; committed together with the balance the payment left.
  void ResourceLoaded(const std::string& _buildingTitle, int32_t _typesAmount, int32_t _type, int32_t _amount);
  // Drops the building's paid-so-far list (nothing when it has none).
  void ResetLoadedResource(const std::string& _buildingTitle);
  // Adds `_amount` finished products to the building's waiting pile.
  void ResourceProduced(const std::string& _buildingTitle, int32_t _amount);
  // Empties the building's waiting pile record (nothing when it has none).
  void ResetProducedResource(const std::string& _buildingTitle);
  // Sets the number of items in the building's storage; committed together with the balance
  // the delivery left.
  void ChangeStorageLoad(const std::string& _buildingTitle, int32_t _load);
  // As ResourceLoaded, on the paid-so-far list of locked area `_areaId`.
  void LockedAreaResourceLoaded(const std::string& _areaId, int32_t _typesAmount, int32_t _type, int32_t _amount);

  // --- waves, chests, areas, tutorial (each written at once)
  // A won wave: the wave number goes up by one and the slots it opens are shown; the wave number
  // and the campfire's current health are recorded and written.
  void WaveComplete();
  // Records and writes the campfire's current health (a failed wave, a fix, a level start).
  void CampireHealthChanged();
  // Shows every building slot whose minWave is at most waveNumber; hides none.
  void UpdateSlots();
  // Records a level chest as opened (ids may repeat) with the `_coins` it throws out, in one
  // commit: coins still lying on the ground are thrown out again at the next start.
  void ChestOpened(const std::string& _chestID, int32_t _coins = 0);
  // One coin of level chest `_chestID` was picked up (its gold is already in the balance);
  // committed together with the balance.
  void ChestCoinCollected(const std::string& _chestID);
  // Adds `_reward` (may be negative) to the wave chest's pending gold, never below 0.
  void AddChestReward(int32_t _reward);
  // Records a locked area as unlocked.
  void UnlockArea(const std::string& _areaID);
  // The tutorial's next step.
  void NextTutorialStep();

  // --- the level
  // Debug start: +1000 of every resource; with `tutorialOff`, the tutorial is skipped for this
  // run (step 15 in memory, not written).
  void StartWithDebug();
  // Ends the level: its progress keys are deleted, "currentScene" goes to the next level, the
  // loading scene is loaded.
  void MoveToNextLevel();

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
  // Runs `save` (one of SavingManager's key writes) and writes the balance in the same commit.
  void SaveWithBalance(void (SavingManager::*save)());
  void SavePendingBalance();

  bool startedUp_ = false;
};

}  // namespace eh::game
