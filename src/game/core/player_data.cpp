/*
 * Changes the progress record in memory first, then has SavingManager write the keys concerned.
 * BalanceChanged only marks the balance as waiting and restarts a countdown, which FixedUpdate
 * runs down; pausing or quitting writes it early. Operations that move resources go through
 * SaveWithBalance, which puts their key and the balance into one commit. Effects in the level are
 * reached through hooks, each tested before use because it may be empty.
 */
#include "game/core/player_data.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/core/level_hooks.h"
#include "game/core/saving_manager.h"
#include "game/core/tutorial_state.h"

namespace eh::game {
namespace {
// Adds to one position of a paid-so-far list, made with `positions` zeros when new. A list saved
// before its price list grew is padded, so an old save neither crashes nor loses what was paid.
void AddPaid(save::IntList& paid, int32_t positions, int32_t position, int32_t amount) {
  if (position < 0) return;
  // The list covers both the price list and the position asked for: 2 positions and position 0
  // make two entries, while position 3 makes four. It never shrinks.
  const auto needed = static_cast<size_t>(std::max({positions, position + 1, 0}));
  if (paid.size() < needed) paid.resize(needed, 0);
  paid[static_cast<size_t>(position)] += amount;
}
}  // namespace

void PlayerData::Awake() {
  RegisterSingleton(playerData, *this);
  resourcesBalance.clear();  // filled by the load
}

void PlayerData::Start() {
  // Only the registered instance runs the start-up sequence, and the flag keeps it to one run.
  if (playerData.get() != this || startedUp_) return;
  startedUp_ = true;
  if (auto startUp = Hooks().startUp) startUp(*this);
}

void PlayerData::FixedUpdate() {
  if (isSaved) return;
  timerToSave -= time().fixedDeltaTime;
  if (CountdownOver(timerToSave)) SavePendingBalance();
}

void PlayerData::OnApplicationPause(bool paused) {
  // The call for resuming passes false and writes nothing.
  if (paused && !isSaved) SavePendingBalance();
}

void PlayerData::OnApplicationQuit() {
  if (!isSaved) SavePendingBalance();
}

void PlayerData::SavePendingBalance() {
  isSaved = true;
  timerToSave = timeToSave;
  SavingManager::Get().SaveBalance();
}

// Both writes must fall between opening the batch and Commit to land together. If the commit
// fails, the flag and timer are left alone, so a balance change already waiting is still written
// by the countdown.
void PlayerData::SaveWithBalance(void (SavingManager::*save)()) {
  SavingManager& saver = SavingManager::Get();
  save::Batch batch(saver.store());
  (saver.*save)();
  saver.SaveBalance();
  if (batch.Commit()) {
    isSaved = true;
    timerToSave = timeToSave;
  }
}

void PlayerData::BalanceChanged(ResourceType _type, int32_t _amount) {
  // Awake leaves this list empty, so the load must have filled it before the first change, or the
  // index is out of range.
  resourcesBalance[static_cast<size_t>(Index(_type))] += _amount;
  if (auto shown = Hooks().balanceChanged) shown(_type, _amount);
  isSaved = false;
  // Each change starts the wait afresh: with 1 s of quiet time, gains every half second put off
  // the write until they stop.
  timerToSave = timeToSave;
}

void PlayerData::AddBuildingToSlot(const std::string& _slotID, int32_t _buildingID) {
  // emplace leaves an existing entry untouched, so the building recorded first keeps the slot.
  if (!buildingSlots.emplace(_slotID, _buildingID).second) {
    LogError("save key 'buildingSlots': slot '{}' already holds a building; not saved", _slotID);
    return;
  }
  SavingManager::Get().SaveAllBuildingSlots();
}

void PlayerData::SetBuildingLevel(const std::string& _buildingId, int32_t _level) {
  buildingLevels[_buildingId] = _level;
  SavingManager::Get().SaveBuildingLevels();
}

void PlayerData::ResourceLoaded(const std::string& _buildingTitle, int32_t _typesAmount, int32_t _type,
                                int32_t _amount) {
  // Indexing the map creates an empty list for a building's first payment, which AddPaid then
  // sizes.
  AddPaid(buildingResourcesLoaded[_buildingTitle], _typesAmount, _type, _amount);
  SaveWithBalance(&SavingManager::SaveBuildingResourcesLoaded);
}

void PlayerData::ResetLoadedResource(const std::string& _buildingTitle) {
  buildingResourcesLoaded.erase(_buildingTitle);
  SavingManager::Get().SaveBuildingResourcesLoaded();
}

void PlayerData::ResourceProduced(const std::string& _buildingTitle, int32_t _amount) {
  buildingResourcesProduced[_buildingTitle] += _amount;
  SavingManager::Get().SaveBuildingResourcesProduced();
}

void PlayerData::ResetProducedResource(const std::string& _buildingTitle) {
  buildingResourcesProduced.erase(_buildingTitle);
  SavingManager::Get().SaveBuildingResourcesProduced();
}

void PlayerData::ChangeStorageLoad(const std::string& _buildingTitle, int32_t _load) {
  buildingStorageLoad[_buildingTitle] = _load;
  SaveWithBalance(&SavingManager::SaveStorageLoad);
}

void PlayerData::LockedAreaResourceLoaded(const std::string& _areaId, int32_t _typesAmount, int32_t _type,
                                          int32_t _amount) {
  AddPaid(lockedAreaResourcesLoaded[_areaId], _typesAmount, _type, _amount);
  SaveWithBalance(&SavingManager::SaveLockedAreaResourcesLoaded);
}

void PlayerData::WaveComplete() {
  waveNumber += 1;
  // Must follow the increment, because the hook receives waveNumber and would otherwise miss the
  // slots this win opens.
  UpdateSlots();
  if (auto health = Hooks().campfireHealth) campfireHealth = health();
  SavingManager& saver = SavingManager::Get();
  saver.SaveWaveNumber();
  saver.SaveCampfireHealth();
}

void PlayerData::CampireHealthChanged() {
  // Without the hook the last recorded health stays and is written again.
  if (auto health = Hooks().campfireHealth) campfireHealth = health();
  SavingManager::Get().SaveCampfireHealth();
}

void PlayerData::UpdateSlots() {
  if (auto update = Hooks().updateSlots) update(waveNumber);
}

void PlayerData::ChestOpened(const std::string& _chestID, int32_t _coins) {
  openedChests.push_back(_chestID);
  SavingManager& saver = SavingManager::Get();
  save::Batch batch(saver.store());
  saver.SaveChests();
  // A chest that throws out no coins gets no entry in chestCoins, so only its opening is recorded.
  if (_coins > 0) {
    chestCoins[_chestID] = _coins;
    saver.SaveChestCoins();
  }
  batch.Commit();
}

void PlayerData::ChestCoinCollected(const std::string& _chestID) {
  auto it = chestCoins.find(_chestID);
  // With no coins on record for this chest nothing is written here; the coin's gold is left to the
  // balance's own countdown.
  if (it == chestCoins.end()) return;
  // A count of 3 becomes 2; a count of 1 reaches 0 and the entry goes, so nothing is thrown out
  // again for this chest.
  if (--it->second <= 0) chestCoins.erase(it);
  SaveWithBalance(&SavingManager::SaveChestCoins);
}

void PlayerData::AddChestReward(int32_t _reward) {
  // With 5 pending, a reward of -8 leaves 0, not -3.
  waveChestReward = std::max(0, waveChestReward + _reward);
  SavingManager::Get().SaveChestReward();
}

void PlayerData::UnlockArea(const std::string& _areaID) {
  unlockAreas.push_back(_areaID);
  SavingManager::Get().SaveUnlockAreas();
}

void PlayerData::NextTutorialStep() {
  currentTutorialStep += 1;
  SavingManager::Get().SaveTutorial();
}

void PlayerData::StartWithDebug() {
  // Going through BalanceChanged marks the balance as waiting, so the debug amounts do reach the
  // save.
  for (int i = 0; i < kResourceTypeCount; ++i) BalanceChanged(ResourceAt(i), 1000);
  if (tutorialOff) currentTutorialStep = tutorial::kStepCount;
}

void PlayerData::MoveToNextLevel() {
  SavingManager& saver = SavingManager::Get();
  saver.ClearSaves();
  int32_t current = 0;
  // A saved level 3 leads to 4; with no readable value the level counts as 1, so 2 follows. The
  // read comes after ClearSaves and so relies on that call keeping this key.
  const int32_t next = saver.TryLoad(SavingManager::kCurrentScene, current) ? current + 1 : 2;
  saver.store().Save(SavingManager::kCurrentScene, next);
  engine().time().timeScale = 1;
  // Scene 0 reads the level number from the store, so the new number must be saved before this
  // load.
  engine().LoadScene(0);
}

// --- Products in flight.

void PlayerData::ProducedResourceCollected(const std::string& _buildingTitle, const ResourceList& _inFlight) {
  // The flight amounts must be raised before the save below, since the balance written there
  // includes them.
  for (size_t i = 0; i < resourcesInFlight.size() && i < _inFlight.size(); ++i) resourcesInFlight[i] += _inFlight[i];
  buildingResourcesProduced.erase(_buildingTitle);
  SaveWithBalance(&SavingManager::SaveBuildingResourcesProduced);
}

void PlayerData::ProducedResourceArrived(ResourceType _type, int32_t _amount) {
  // Taking from the flight what the balance gains keeps the saved sum steady: 10 with 3 in flight
  // saves 13, and after 1 arrives 11 with 2 still saves 13.
  resourcesInFlight[static_cast<size_t>(Index(_type))] -= _amount;
  BalanceChanged(_type, _amount);
}

ResourceList PlayerData::SavedBalance() const {
  // Works on a copy, so the balance the player sees does not yet include products in flight.
  ResourceList saved = resourcesBalance;
  for (size_t i = 0; i < saved.size() && i < resourcesInFlight.size(); ++i) saved[i] += resourcesInFlight[i];
  return saved;
}

}  // namespace eh::game
