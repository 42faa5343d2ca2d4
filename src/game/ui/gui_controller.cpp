#include "game/ui/gui_controller.h"

#include "engine/core/engine.h"
#include "engine/tween/property_tween.h"
#include "engine/ui/image.h"
#include "game/ambience/game_audio_manager.h"
#include "game/ambience/music_manager.h"
#include "game/analytics/analytics_manager.h"
#include "game/core/game_data.h"
#include "game/core/haptic_pulse.h"
#include "game/core/player_data.h"
#include "game/core/saving_manager.h"
#include "game/core/singleton.h"
#include "game/defence/campfire.h"
#include "game/defence/wave_controller.h"
#include "game/economy/building.h"
#include "game/economy/select_building_area.h"
#include "game/player/camera_movement.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement.h"
#include "game/ui/new_wave_popup.h"
#include "game/ui/resource_block.h"
#include "game/ui/settings_panel.h"
#include "game/ui/turret_panel.h"
#include "game/ui/wave_popup.h"

namespace eh::game {
namespace {

constexpr double kPopupDelay = 2;             // [s] from a wave's launch or end to its popup
constexpr double kWaveSoundAfterPopup = 3.2;  // [s] from the new-wave popup to the wave-started sound
constexpr double kFailureStep = 1;            // [s] camera, then sound, then popup
constexpr float kDamageHold = 0.1f;           // [s] the damage frame stays full
constexpr float kDamageFade = 0.25f;          // [s] and then fades out

bool Shown(const Ref<GameObject>& popup) {
  const GameObject* o = popup.get();
  return o && o->activeSelf();
}

// Fills a popup's number line and reward, then shows it.
void Open(GameObject* popup, int32_t number, int32_t reward) {
  if (!popup) return;
  if (auto* content = popup->GetComponent<WavePopup>()) content->Fill(number, reward);
  popup->SetActive(true);
}

void Hide(const Ref<GameObject>& popup) {
  if (GameObject* o = popup.get()) o->SetActive(false);
}

void NormalMusic() {
  if (MusicManager* music = GameData::Get().musicManager.get()) music->NormalMusic();
}

void OfferFireworkRefill() {
  if (Building* firework = GameData::Get().fireworkBuilding.get()) firework->ShowFireworkRefillArea();
}

// The gold of the chest that follows wave `index` (0 when the level gives none).
int32_t WaveReward(int32_t index) {
  const WaveController* waves = GameData::Get().waveController.get();
  if (!waves || index < 0 || static_cast<size_t>(index) >= waves->rewardByLevel.size()) return 0;
  return waves->rewardByLevel[static_cast<size_t>(index)];
}

// The level being played, as the save numbers it (1 before the first move on).
int32_t LevelNumber() {
  int32_t scene = 1;
  SavingManager::Get().TryLoad(SavingManager::kCurrentScene, scene);
  return scene;
}

}  // namespace

void GUIController::Awake() { RegisterSingleton(guiController, *this); }

// Not in Awake: the camera takes its offset from the player in its own Awake, which may come later.
void GUIController::Start() {
  if (ui::Image* frame = damageFrame.get()) frame->SetAlpha(0);
  CloseTurretPanel();
}

// --- the balance block

void GUIController::Init() {
  for (int i = 0; i < kResourceTypeCount; ++i) UpdateBalance(ResourceAt(i));
}

void GUIController::UpdateBalance(ResourceType _resourceType) {
  GameObject* block = resourcesBlock.get();
  const auto index = static_cast<size_t>(Index(_resourceType));
  if (!block || index >= block->transform().childCount()) return;
  GameObject& entry = block->transform().GetChild(index).gameObject();
  const int32_t amount = PlayerData::Get().resourcesBalance[index];
  if (amount <= 0) {
    entry.SetActive(false);
    return;
  }
  entry.SetActive(true);
  if (auto* rb = entry.GetComponent<ResourceBlock>()) rb->SetAmount(amount);
}

void GUIController::CheatResources() {
  for (int i = 0; i < kResourceTypeCount; ++i) PlayerData::Get().BalanceChanged(ResourceAt(i), 100);
}

// --- panels

void GUIController::ShowTurretPanel(SelectBuildingArea* _area) {
  const GameData& registry = GameData::Get();
  if (CameraMovement* camera = registry.cameraMovement.get(); camera && _area)
    camera->MoveToTarget(_area->cameraTarget);
  SetOnTopCamera(false);
  currentSelectBuildingArea = _area;
  if (TurretPanel* panel = turretPanel.get()) {
    panel->Refresh();
    panel->gameObject().SetActive(true);
  }
  HapticPulse(engine(), haptics::HapticPreset::LightImpact);
  if (input::Input* in = engine().GetService<input::Input>()) {
    closePanelOnBack_ = in->Bind(input::Action::Back, [this] {
      CloseTurretPanel();
      return true;
    });
  }
}

void GUIController::CloseTurretPanel() {
  const GameData& registry = GameData::Get();
  if (CameraMovement* camera = registry.cameraMovement.get()) camera->BackToPlayer();
  SetOnTopCamera(true);
  currentSelectBuildingArea.Reset();
  if (TurretPanel* panel = turretPanel.get()) panel->gameObject().SetActive(false);
  closePanelOnBack_.Reset();
}

void GUIController::ShowSettingsPanel() {
  SettingsPanel* panel = settingsPanel.get();
  if (!panel) return;
  SetOnTopCamera(false);
  panel->Init();
  panel->gameObject().SetActive(true);
  if (input::Input* in = engine().GetService<input::Input>()) {
    closeSettingsOnBack_ = in->Bind(input::Action::Back, [this] {
      CloseSettingsPanel();
      return true;
    });
  }
}

void GUIController::CloseSettingsPanel() {
  SetOnTopCamera(true);
  if (SettingsPanel* panel = settingsPanel.get()) panel->gameObject().SetActive(false);
  closeSettingsOnBack_.Reset();
}

// --- wave popups

void GUIController::ShowNewWavePopup() {
  if (IsRoutineRunning(newWaveRoutine_)) return;
  newWaveRoutine_ = StartRoutine(NewWavePopupDelay());
}

Routine GUIController::NewWavePopupDelay() {
  co_await Wait(kPopupDelay);
  SetOnTopCamera(false);
  if (Campfire* campfire = GameData::Get().campfire.get()) campfire->HoldBurning(true);
  if (NewWavePopup* popup = newWavePopup.get()) {
    Open(&popup->gameObject(), PlayerData::Get().waveNumber + 1, 0);
    popup->Init();
  }
  co_await Wait(kWaveSoundAfterPopup);
  if (GameAudioManager* sounds = LevelSounds()) sounds->WaveStarted();
}

void GUIController::HideNewWavePopup() {
  SetOnTopCamera(true);
  if (NewWavePopup* popup = newWavePopup.get()) popup->gameObject().SetActive(false);
  if (Campfire* campfire = GameData::Get().campfire.get()) campfire->HoldBurning(false);
}

void GUIController::ShowWaveCompletePopup() {
  // A HUD without the popup (a test level) lets the game go on: nothing could close it.
  if (!waveCompletePopup || WaveEndPending()) return;
  // The routine starts before the won wave is counted, so the wave's number is taken now.
  waveWonRoutine_ = StartRoutine(WaveCompletePopupDelay(PlayerData::Get().waveNumber + 1));
}

Routine GUIController::WaveCompletePopupDelay(int32_t _wave) {
  co_await Wait(kPopupDelay);
  if (GameAudioManager* sounds = LevelSounds()) sounds->WaveComplete();
  SetOnTopCamera(false);
  engine().time().timeScale = 0;
  Open(waveCompletePopup.get(), _wave, WaveReward(_wave - 1));
  AnalyticsManager::Get().LevelComplete();
}

void GUIController::ShowLevelCompletePopup() {
  if (!levelCompletePopup || WaveEndPending()) return;
  waveWonRoutine_ = StartRoutine(LevelCompletePopupDelay());
}

Routine GUIController::LevelCompletePopupDelay() {
  co_await Wait(kPopupDelay);
  if (GameAudioManager* sounds = LevelSounds()) sounds->LevelComplete();
  SetOnTopCamera(false);
  engine().time().timeScale = 0;
  Open(levelCompletePopup.get(), LevelNumber(), 0);
}

void GUIController::ShowWaveFailedPopup(bool _isPlayer) {
  // The wave controller tells only the failure of a wave that counts: the first one.
  if (!waveFailedPopup || WaveEndPending()) return;
  isPlayerDied = _isPlayer;
  delayedCoroutine = StartRoutine(WaveFailedPopupDelay(_isPlayer));
}

Routine GUIController::WaveFailedPopupDelay(bool _isPlayer) {
  if (CameraMovement* camera = GameData::Get().cameraMovement.get()) {
    if (_isPlayer) {
      camera->ZoomToPlayer();
    } else if (Campfire* campfire = GameData::Get().campfire.get()) {
      camera->MoveToTarget(Ref<GameObject>(campfire->gameObject()));
    }
  }
  co_await Wait(kFailureStep);
  if (GameAudioManager* sounds = LevelSounds()) sounds->WaveFailed();
  co_await Wait(kFailureStep);
  engine().time().timeScale = 0;
  SetPlayerFree(false);
  SetOnTopCamera(false);
  Open(waveFailedPopup.get(), PlayerData::Get().waveNumber + 1, 0);
}

void GUIController::HideWaveCompletePopup() {
  if (!Shown(waveCompletePopup)) return;
  engine().time().timeScale = 1;
  Hide(waveCompletePopup);
  WaveController* waves = GameData::Get().waveController.get();
  if (waves) waves->ClearWorld(false);
  SetOnTopCamera(true);
  if (waves) waves->SpawnChest(false);
  OfferFireworkRefill();
  NormalMusic();
}

void GUIController::HideWaveFailedPopup() {
  if (!Shown(waveFailedPopup)) return;
  StopRoutine(delayedCoroutine);
  SetOnTopCamera(true);
  if (WaveController* waves = GameData::Get().waveController.get()) waves->ClearWorld(true);
  engine().time().timeScale = 1;
  Hide(waveFailedPopup);
  OfferFireworkRefill();
  SetPlayerFree(true);
  const GameData& registry = GameData::Get();
  if (CameraMovement* camera = registry.cameraMovement.get()) camera->BackToPlayer();
  // A player who died after the campfire fell ended no wave of their own, but is as dead.
  PlayerController* player = registry.playerController.get();
  if (isPlayerDied || (player && player->health <= 0)) {
    isPlayerDied = false;
    if (player) player->Reset();
  }
  NormalMusic();
}

// A tap is handled before the frame, where a scene load would replace the scene under the
// input handling that is still walking it; the frame's update leaves the level instead, and the
// next scene comes in at the end of that frame.
void GUIController::MoveToNextLevel() { nextLevelAsked_ = true; }

void GUIController::Update() {
  if (!nextLevelAsked_ || leftLevel_) return;
  leftLevel_ = true;
  PlayerData::Get().MoveToNextLevel();
}

// --- the rest

void GUIController::GetDamage() {
  ui::Image* frame = damageFrame.get();
  if (!frame) return;
  damageFlash_.Kill();
  damageFlash_ = tween::Sequence(*frame);
  damageFlash_.Append(tween::To(*frame, &ui::Graphic::alpha, &ui::Graphic::SetAlpha, 1.0f, 0))
      .AppendInterval(kDamageHold)
      .Append(tween::To(*frame, &ui::Graphic::alpha, &ui::Graphic::SetAlpha, 0.0f, kDamageFade));
}

void GUIController::ShowHideJoystickTutorial(bool _isActive) {
  if (GameObject* hint = joystickTutorial.get()) hint->SetActive(_isActive);
}

bool GUIController::WaveEndPending() const {
  return IsRoutineRunning(waveWonRoutine_) || IsRoutineRunning(delayedCoroutine) || Shown(waveCompletePopup) ||
         Shown(waveFailedPopup) || Shown(levelCompletePopup);
}

void GUIController::SetOnTopCamera(bool _shown) {
  if (GameObject* onTop = GameData::Get().onTopCamera.get()) onTop->SetActive(_shown);
}

void GUIController::SetPlayerFree(bool _free) {
  const GameData& registry = GameData::Get();
  if (PlayerController* player = registry.playerController.get()) player->SetEnabled(_free);
  if (PlayerMovement* movement = registry.playerMovement.get()) movement->SetEnabled(_free);
}

}  // namespace eh::game
