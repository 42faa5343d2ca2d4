#include "game/core/player_data.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/log.h"
#include "game/core/game_data.h"
#include "game/core/saving_manager.h"
#include "game/core/singleton.h"
#include "game/economy/building_slot.h"
#include "game/economy/locked_area.h"
#include "game/economy/purchase_area_zone.h"
#include "game/player/player_audio_manager.h"
#include "game/player/player_canvas.h"
#include "game/ui/gui_controller.h"

namespace eh::game {
namespace {
SavingManager& Saver() { return *SavingManager::savingManager; }

// Adds to one position of a paid-so-far list, made with `positions` zeros when new. A list saved
// before its price list grew is padded, so an old save neither crashes nor loses what was paid.
void AddPaid(save::IntList& paid, int32_t positions, int32_t position, int32_t amount) {
  if (position < 0) return;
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
  if (playerData.get() == this) StartUp();
}

void PlayerData::StartUp() {
  if (startedUp_) return;
  startedUp_ = true;
  isSaved = true;
  timerToSave = timeToSave;
  Saver().LoadGame();
  if (GUIController* gui = GUIController::guiController.get()) gui->Init();
  BuildingSlotsInit();
  LockedAreaInit();
  if (isDebug) StartWithDebug();
}

void PlayerData::FixedUpdate() {
  if (isSaved) return;
  timerToSave -= time().fixedDeltaTime;
  if (CountdownOver(timerToSave)) {
    isSaved = true;
    timerToSave = timeToSave;
    Saver().SaveBalance();
  }
}

void PlayerData::BalanceChanged(ResourceType _type, int32_t _amount) {
  resourcesBalance[static_cast<size_t>(Index(_type))] += _amount;
  if (GUIController* gui = GUIController::guiController.get()) gui->UpdateBalance(_type);
  if (_amount >= 1) {
    if (PlayerCanvas* canvas = playerCanvas.get()) canvas->NewResource(_type, _amount);
    const GameData* gameData = GameData::gameData.get();
    if (PlayerAudioManager* audio = gameData ? gameData->playerAudioManager.get() : nullptr) audio->CollectResource(_type);
  }
  isSaved = false;
  timerToSave = timeToSave;
}

void PlayerData::AddBuildingToSlot(const std::string& _slotID, int32_t _buildingID) {
  if (!buildingSlots.emplace(_slotID, _buildingID).second) {
    LogError("slot '{}' already holds a building; not saved", _slotID);
    return;
  }
  Saver().SaveAllBuildingSlots();
}

void PlayerData::SetBuildingLevel(const std::string& _buildingId, int32_t _level) {
  buildingLevels[_buildingId] = _level;
  Saver().SaveBuildingLevels();
}

void PlayerData::ResourceLoaded(const std::string& _buildingTitle, int32_t _typesAmount, int32_t _type,
                                int32_t _amount) {
  AddPaid(buildingResourcesLoaded[_buildingTitle], _typesAmount, _type, _amount);
  Saver().SaveBuildingResourcesLoaded();
}

void PlayerData::ResetLoadedResource(const std::string& _buildingTitle) {
  buildingResourcesLoaded.erase(_buildingTitle);
  Saver().SaveBuildingResourcesLoaded();
}

void PlayerData::ResourceProduced(const std::string& _buildingTitle, int32_t _amount) {
  buildingResourcesProduced[_buildingTitle] += _amount;
  Saver().SaveBuildingResourcesProduced();
}

void PlayerData::ResetProducedResource(const std::string& _buildingTitle) {
  buildingResourcesProduced.erase(_buildingTitle);
  Saver().SaveBuildingResourcesProduced();
}

void PlayerData::LockedAreaResourceLoaded(const std::string& _areaId, int32_t _typesAmount, int32_t _type,
                                          int32_t _amount) {
  AddPaid(lockedAreaResourcesLoaded[_areaId], _typesAmount, _type, _amount);
  Saver().SaveLockedAreaResourcesLoaded();
}

void PlayerData::WaveComplete() {
  waveNumber += 1;
  UpdateSlots();
  Saver().SaveWaveNumber();
  Saver().SaveCampfireHealth();
}

void PlayerData::CampireHealthChanged() { Saver().SaveCampfireHealth(); }

void PlayerData::UpdateSlots() {
  for (BuildingSlot* slot : GameData::gameData->Slots()) {
    if (slot->minWave <= waveNumber) slot->gameObject().SetActive(true);
  }
}

void PlayerData::ChangeStorageLoad(const std::string& _buildingTitle, int32_t _load) {
  buildingStorageLoad[_buildingTitle] = _load;
  Saver().SaveStorageLoad();
}

void PlayerData::ChestOpened(const std::string& _chestID) {
  openedChests.push_back(_chestID);
  Saver().SaveChests();
}

void PlayerData::AddChestReward(int32_t _reward) {
  waveChestReward = std::max(0, waveChestReward + _reward);
  Saver().SaveChestReward();
}

void PlayerData::UnlockArea(const std::string& _areaID) {
  unlockAreas.push_back(_areaID);
  Saver().SaveUnlockAreas();
}

void PlayerData::NextTutorialStep() {
  currentTutorialStep += 1;
  Saver().SaveTutorial();
}

void PlayerData::StartWithDebug() {
  for (int i = 0; i < kResourceTypeCount; ++i) BalanceChanged(ResourceAt(i), 1000);
  if (tutorialOff) currentTutorialStep = 15;
}

void PlayerData::MoveToNextLevel() {
  SavingManager& saver = Saver();
  saver.ClearSaves();
  int32_t current = 0;
  const int32_t next = saver.TryLoad(SavingManager::kCurrentScene, current) ? current + 1 : 2;
  saver.store().Save(SavingManager::kCurrentScene, next);
  engine().time().timeScale = 1;
  engine().LoadScene(0);
}

void PlayerData::BuildingSlotsInit() {
  for (BuildingSlot* slot : GameData::gameData->Slots()) slot->Init();
}

void PlayerData::LockedAreaInit() {
  for (const Ref<LockedArea>& ref : GameData::gameData->lockedAreas) {
    LockedArea* area = ref.get();
    if (!area) continue;
    if (std::find(unlockAreas.begin(), unlockAreas.end(), area->areaID) != unlockAreas.end()) {
      area->gameObject().SetActive(false);
    } else if (PurchaseAreaZone* zone = area->purchaseAreaZone.get()) {
      zone->Init();
    }
  }
}

// --- Products in flight.

void PlayerData::ProducedResourceCollected(const std::string& _buildingTitle, const ResourceList& _inFlight) {
  for (size_t i = 0; i < resourcesInFlight.size() && i < _inFlight.size(); ++i) resourcesInFlight[i] += _inFlight[i];
  buildingResourcesProduced.erase(_buildingTitle);
  SavingManager& saver = Saver();
  save::Batch batch(saver.store());
  saver.SaveBuildingResourcesProduced();
  saver.SaveBalance();
  batch.Commit();
}

void PlayerData::ProducedResourceArrived(ResourceType _type, int32_t _amount) {
  resourcesInFlight[static_cast<size_t>(Index(_type))] -= _amount;
  BalanceChanged(_type, _amount);
}

ResourceList PlayerData::SavedBalance() const {
  ResourceList saved = resourcesBalance;
  for (size_t i = 0; i < saved.size() && i < resourcesInFlight.size(); ++i) saved[i] += resourcesInFlight[i];
  return saved;
}

}  // namespace eh::game
