#include "game/level/level_start_up.h"

#include <algorithm>

#include "game/ambience/music_manager.h"
#include "game/core/game_data.h"
#include "game/core/level_hooks.h"
#include "game/core/player_data.h"
#include "game/core/saving_manager.h"
#include "game/defence/campfire.h"
#include "game/defence/wave_controller.h"
#include "game/economy/building_slot.h"
#include "game/economy/locked_area.h"
#include "game/economy/purchase_area_zone.h"
#include "game/level/saved_progress.h"
#include "game/level/slot_reveal.h"
#include "game/player/player_audio_manager.h"
#include "game/player/player_canvas.h"
#include "game/player/player_controller.h"
#include "game/tutorial/tutorial_controller.h"
#include "game/ui/gui_controller.h"

namespace eh::game {
namespace {

// A balance change as the player sees and hears it.
void ShowBalanceChange(ResourceType type, int32_t amount) {
  GUIController::Get().UpdateBalance(type);
  if (amount < 1) return;
  if (PlayerCanvas* canvas = PlayerData::Get().playerCanvas.get()) canvas->NewResource(type, amount);
  if (PlayerAudioManager* audio = GameData::Get().playerAudioManager.get()) audio->CollectResource(type);
}

// The campfire's health as the record takes it; a level without a campfire keeps the recorded one.
float CampfireHealth() {
  if (const Campfire* campfire = GameData::Get().campfire.get()) return campfire->currentHealth;
  return PlayerData::Get().campfireHealth;
}

}  // namespace

void InstallLevelHooks() {
  LevelHooks& hooks = Hooks();
  hooks.startUp = &RunLevelStartUp;
  hooks.balanceChanged = &ShowBalanceChange;
  hooks.updateSlots = &UpdateSlots;
  hooks.checkSlotsToUnlock = &CheckSlotsToUnlock;
  hooks.campfireHealth = &CampfireHealth;
}

void RunLevelStartUp(PlayerData& data) {
  GameData& gameData = GameData::Get();
  // 1. No balance change waits to be written.
  data.isSaved = true;
  data.timerToSave = data.timeToSave;
  // 2. The saved progress, and what it places in the scene.
  SavingManager::Get().LoadGame(LevelDefaultsOf(gameData));
  PlaceSavedProgress(gameData, data);
  // 3. The HUD's balance.
  GUIController::Get().Init();
  // 4. The player's shooting area shows only during waves.
  if (PlayerController* player = gameData.playerController.get()) player->ToggleShootingArea(false);
  // 5. Slots with their buildings, 6. locked areas.
  BuildingSlotsInit();
  LockedAreaInit();
  // 7. The campfire: its saved health, broken or fixed.
  if (Campfire* campfire = gameData.campfire.get()) campfire->Init();
  // 8. A wave chest not yet opened is placed again.
  WaveController* waves = gameData.waveController.get();
  if (waves && data.waveChestReward >= 1) waves->SpawnChest(true);
  // 9. The debug start.
  if (data.isDebug) data.StartWithDebug();
  // 10. The wave controller wakes, 11. with its progress bar.
  if (waves) {
    waves->gameObject().SetActive(true);
    waves->InitProgressBar(data.waveNumber);
  }
  // 12. Music: the music object is active exactly while music is on.
  if (MusicManager* music = gameData.musicManager.get()) {
    music->gameObject().SetActive(data.music);
    if (data.music) music->NormalMusic();
  }
  // 13. The tutorial, when the level runs one.
  if (GameObject* tutorial = gameData.tutorialController.get(); tutorial && tutorial->activeInHierarchy()) {
    if (auto* controller = tutorial->GetComponent<TutorialController>()) controller->Init(true);
  }
}

void BuildingSlotsInit() {
  for (BuildingSlot* slot : LevelSlots(GameData::Get())) slot->Init();
}

void LockedAreaInit() {
  const PlayerData& data = PlayerData::Get();
  for (const Ref<LockedArea>& ref : GameData::Get().lockedAreas) {
    LockedArea* area = ref.get();
    if (!area) continue;
    if (std::find(data.unlockAreas.begin(), data.unlockAreas.end(), area->areaID) != data.unlockAreas.end()) {
      area->gameObject().SetActive(false);
    } else if (PurchaseAreaZone* zone = area->purchaseAreaZone.get()) {
      zone->Init();
    }
  }
}

}  // namespace eh::game
