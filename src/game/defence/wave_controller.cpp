#include "game/defence/wave_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/path_service.h"
#include "engine/physics/physics_world.h"
#include "engine/save/store.h"
#include "game/ambience/music_manager.h"
#include "game/analytics/analytics_manager.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/core/saving_manager.h"
#include "game/core/tutorial_state.h"
#include "game/defence/campfire.h"
#include "game/defence/zombie_movement.h"
#include "game/economy/building.h"
#include "game/economy/building_slot.h"
#include "game/economy/scale_pop.h"
#include "game/gathering/chest.h"
#include "game/player/camera_movement.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement.h"
#include "game/ui/gui_controller.h"
#include "game/ui/wave_progress_bar.h"
#include "game/ui/wave_progress_block.h"

namespace eh::game {
namespace {
constexpr float kBlockRadius = 1.5f;  // [m] a collider this close blocks a spawn point
constexpr float kRetrySpawn = 0.05f;  // [s] after a blocked point, and after the last spawn
constexpr float kOnNavMesh = 0.1f;    // [m] a point this close (across) to the navmesh is on it
const quat kChestEntrance = EulerDegrees(0, 150, 0);
constexpr const char* kFireworkKey = "Firework";
}  // namespace

void WaveController::FixedUpdate() {
  if (!isWorking) return;
  nextSpawnTime -= time().deltaTime;
  if (nextSpawnTime <= 0) SpawnZombie();
}

// ------------------------------------------------------------------------------- the bar

int32_t WaveController::CurrentWaveIndex() const {
  if (waveDataByLevel.empty()) return 0;
  return std::clamp(PlayerData::Get().waveNumber, 0, WaveCount() - 1);
}

void WaveController::InitProgressBar(int32_t _currentWave) {
  // The wave index is clamped to the last wave: a level whose last wave is won and not yet left
  // has no block past it.
  if (WaveProgressBar* bar = waveProgressBar.get()) {
    bar->InitProgressBar(WaveCount(), std::clamp(_currentWave, 0, std::max(WaveCount() - 1, 0)));
  }
  const PlayerData& data = PlayerData::Get();
  const auto firework = data.buildingLevels.find(kFireworkKey);
  const bool fireworkBuilt = firework != data.buildingLevels.end() && firework->second != 0;
  ProgressSetActive(_currentWave != 0 || fireworkBuilt);
}

void WaveController::ShowProgressBar() { ProgressSetActive(true); }

void WaveController::ProgressSetActive(bool _isActive) {
  if (WaveProgressBar* bar = waveProgressBar.get()) bar->gameObject().SetActive(_isActive);
}

// ------------------------------------------------------------------------------ a wave's life

void WaveController::Init() {
  currentWaveData = waveDataByLevel.empty() ? nullptr : waveDataByLevel[static_cast<size_t>(CurrentWaveIndex())];
  nextSpawnTime = NextSpawnDelay();
}

float WaveController::NextSpawnDelay() {
  const float speedUp = currentWaveData ? currentWaveData->zombiesSpawnSpeed : 1;
  return random().Range(spawnFrequencyMin, spawnFrequencyMax) / speedUp;
}

void WaveController::StartWavePrep() {
  worldIsClear = false;
  startingSoon = true;
  GetActiveCanvases();
  ShowHideCanvases(false);
  if (MusicManager* music = GameData::Get().musicManager.get()) music->WaveMusic();
}

void WaveController::StartWave() {
  Init();
  GameData& registry = GameData::Get();
  PlayerController* player = registry.playerController.get();
  if (player) player->ToggleShootingArea(true);
  zombiesAmount = currentWaveData ? currentWaveData->zombiesAmount : 0;
  if (WaveProgressBlock* block = CurrentBlock()) block->SetProgress(0);
  zombiesSpawned = 0;
  GUIController::Get().HideNewWavePopup();
  isWorking = true;
  zombiesLeft = zombiesAmount;
  if (WaveProgressBlock* block = CurrentBlock()) block->WaveStarted();
  if (Campfire* campfire = registry.campfire.get()) campfire->ScaleProgress(true);
  if (CameraMovement* camera = cameraMovement.get()) camera->AttackPosition();
  ShowWaypoints(true);
  AnalyticsManager::Get().WaveStarted();
  if (player) player->ShowHideHealthProgressBar(true);
  if (tutorial::Running() && tutorial::Step() == tutorial::kWaveStep) {
    isWorking = false;
    if (GameObject* z = tutorialZombie.get()) z->SetActive(true);
    if (GameObject* barrier = tutorialZombieObstacle.get()) barrier->SetActive(true);
  }
}

GameObject* WaveController::FindSpawnPoint() {
  GameObject* holder = spawnPoints.get();
  if (!holder || holder->transform().childCount() == 0) return nullptr;
  const int count = static_cast<int>(holder->transform().childCount());
  GameObject& point = holder->transform().GetChild(static_cast<size_t>(random().Range(0, count))).gameObject();
  const vec3 at = point.transform().position();
  PhysicsWorld::Get(scene()).OverlapSphere(at, kBlockRadius, checkMask, blockers_);
  if (!blockers_.empty()) return nullptr;
  // The points travel with the player and may leave the walkable ground (past the level's
  // edge, inside a building): a zombie there would never move.
  nav::NavMesh* mesh = nav::PathService::Of(scene()).navMesh();
  vec3 ground;
  if (!mesh || !mesh->NearestPoint(at, ground) || glm::length(vec2(ground.x - at.x, ground.z - at.z)) > kOnNavMesh) {
    return nullptr;
  }
  // Nor on ground fenced off from the campfire (a locked area): it would wait at the fence for
  // the rest of the wave.
  if (const GameObject* target = GameData::Get().campFire.get()) {
    const nav::Path way = mesh->FindPath(ground, target->transform().position());
    if (way.error || way.partial) return nullptr;
  }
  return &point;
}

void WaveController::SpawnZombie() {
  GameObject* point = FindSpawnPoint();
  if (!point || !currentWaveData || zombiesSpawned >= zombiesAmount) {
    nextSpawnTime = kRetrySpawn;
    return;
  }
  const WaveData& wave = *currentWaveData;
  const bool boss = zombiesSpawned == zombiesAmount - 1 && wave.bossZombie;
  const PrefabRef& prefab =
      boss || wave.zombiesList.empty()
          ? wave.bossZombie
          : wave.zombiesList[static_cast<size_t>(random().Range(0, static_cast<int>(wave.zombiesList.size())))];
  if (!prefab) {
    LogError("wave {} has no zombie template to spawn", CurrentWaveIndex() + 1);
    nextSpawnTime = kRetrySpawn;
    return;
  }
  GameObject* wrapper = zombiesWrapper.get();
  GameObject& zombie = scene().Instantiate(*prefab, point->transform().position(), quat(1, 0, 0, 0),
                                           wrapper ? &wrapper->transform() : nullptr);
  if (ZombieMovement* z = zombie.GetComponent<ZombieMovement>()) {
    z->targetPosition = GameData::Get().campFire;
    z->waveController = this;
  } else {
    LogError("zombie template '{}' has no ZombieMovement", prefab->name());
  }
  nextSpawnTime = NextSpawnDelay();
  ++zombiesSpawned;
}

void WaveController::TutorialEnd() {
  if (!startingSoon || isWorking) return;  // only a held wave is released
  if (GameObject* barrier = tutorialZombieObstacle.get()) barrier->SetActive(false);
  // The tutorial zombie is the wave's first: its death is counted already, or will be when it
  // comes, never twice.
  const GameObject* first = tutorialZombie.get();
  const ZombieMovement* z = first ? first->GetComponent<ZombieMovement>() : nullptr;
  zombiesLeft = z && !z->isDead() ? zombiesAmount : zombiesAmount - 1;
  zombiesSpawned = 1;
  isWorking = true;
  // A tutorial wave of the tutorial zombie alone, killed before the release, is over.
  if (zombiesLeft <= 0) {
    StopWave();
    return;
  }
  SpawnZombie();
}

// ---------------------------------------------------------------------------------- labels

void WaveController::GetActiveCanvases() {
  worldCanvasesToHide.clear();
  for (BuildingSlot* slot : LevelSlots(GameData::Get())) {
    for (const Ref<GameObject>& label : slot->canvases) {
      if (GameObject* l = label.get(); l && l->activeSelf()) worldCanvasesToHide.push_back(label);
    }
    GameObject* placed = slot->assignedBuilding.get();
    const Building* building = placed ? placed->GetComponent<Building>() : nullptr;
    if (!building) continue;
    // A built turret's labels all come back after the wave, whatever they showed before.
    const bool builtTurret = building->buildingType == BuildingType::TURRET && building->buildingLevel >= 1;
    for (const Ref<GameObject>& label : building->canvases) {
      if (GameObject* l = label.get(); l && (builtTurret || l->activeSelf())) worldCanvasesToHide.push_back(label);
    }
  }
}

void WaveController::ShowHideCanvases(bool _state) {
  for (const Ref<GameObject>& label : worldCanvasesToHide) {
    if (GameObject* l = label.get()) l->SetActive(_state);
  }
  if (_state) worldCanvasesToHide.clear();
}

// ----------------------------------------------------------------------------------- endings

void WaveController::ZombieDied() {
  zombiesLeft -= 1;
  if (WaveProgressBar* bar = waveProgressBar.get(); bar && zombiesAmount > 0) {
    bar->UpdateProgress(1.0f - static_cast<float>(zombiesLeft) / static_cast<float>(zombiesAmount));
  }
  if (zombiesLeft <= 0) StopWave();
}

void WaveController::StopWave() {
  if (!isWorking) return;
  ShowWaypoints(false);
  // The last wave is the one where waveNumber + 1 reaches the count, before WaveComplete below
  // raises waveNumber.
  if (PlayerData::Get().waveNumber + 1 < WaveCount()) {
    GUIController::Get().ShowWaveCompletePopup();
  } else {
    GUIController::Get().ShowLevelCompletePopup();
  }
  GameData& registry = GameData::Get();
  if (PlayerController* player = registry.playerController.get()) player->ToggleShootingArea(false);
  isWorking = false;
  startingSoon = false;
  if (Campfire* campfire = registry.campfire.get()) campfire->ScaleProgress(false);
  if (CameraMovement* camera = cameraMovement.get()) camera->NormalPosition();
  AnalyticsManager::Get().WaveComplete();  // before WaveComplete below moves the count on

  // The wave number and the chest it earned are kept together: a restart before the chest is
  // placed finds the reward pending and places the chest at start-up.
  PlayerData& data = PlayerData::Get();
  save::Batch batch(SavingManager::Get().store());
  data.WaveComplete();
  if (!rewardByLevel.empty()) {
    const int32_t won = std::clamp(data.waveNumber - 1, 0, static_cast<int32_t>(rewardByLevel.size()) - 1);
    data.AddChestReward(rewardByLevel[static_cast<size_t>(won)]);
  }
  batch.Commit();
}

void WaveController::WaveFailed() { Fail(false); }

void WaveController::PlayerDied() {
  // A death after the wave ended (a failure waiting for its popup) fails nothing more: the
  // player is brought back when the world is cleared.
  Fail(true);
}

void WaveController::Fail(bool playerDied) {
  if (!startingSoon) return;  // only the first failure of a wave counts
  ShowWaypoints(false);
  AnalyticsManager::Get().WaveFailed(playerDied);
  if (!playerDied) PlayerData::Get().CampireHealthChanged();
  GUIController::Get().ShowWaveFailedPopup(playerDied);
  isWorking = false;
  startingSoon = false;
}

void WaveController::ClearWorld(bool _isFailed) {
  zombiesLeft = zombiesAmount;
  if (_isFailed) {
    if (WaveProgressBlock* block = CurrentBlock()) block->SetProgress(0);
  } else if (WaveProgressBar* bar = waveProgressBar.get()) {
    bar->UpdateProgress(1);
  }
  ShowHideCanvases(true);
  if (GameObject* wrapper = zombiesWrapper.get()) scene().DestroyChildren(wrapper->transform());
  // The tutorial zombie is placed in the level, not spawned: it waits for the wave to be played again.
  if (GameObject* z = tutorialZombie.get()) z->SetActive(false);
  GameData& registry = GameData::Get();
  if (PlayerController* player = registry.playerController.get()) {
    player->ShowHideHealthProgressBar(false);
    if (player->health <= 0) RespawnPlayer();
  }
  worldIsClear = true;
}

void WaveController::RespawnPlayer() {
  GameData& registry = GameData::Get();
  PlayerController* player = registry.playerController.get();
  if (!player) return;
  player->Reset();
  player->SetEnabled(true);
  if (PlayerMovement* movement = registry.playerMovement.get()) movement->SetEnabled(true);
}

// ----------------------------------------------------------------------------------- chests

void WaveController::SpawnChest(bool _loadedChest) {
  if (WaveProgressBar* bar = waveProgressBar.get(); bar && !_loadedChest) bar->MoveToNextWave(WaveCount());
  const GameData& registry = GameData::Get();
  if (!registry.ChestPrefab) {
    LogError("a wave chest is due, but GameData has no ChestPrefab");
    return;
  }
  const GameObject* at = chestSpawnPoint.get();
  const vec3 position = at ? at->transform().position() : transform().position();
  GameObject& made = scene().Instantiate(*registry.ChestPrefab, position, quat(1, 0, 0, 0));
  // The reward was recorded when the wave was won; the chest pays what is pending, an earlier
  // chest's unopened reward included.
  if (Chest* chest = made.GetComponent<Chest>()) chest->SetReward(PlayerData::Get().waveChestReward);
  made.transform().SetLocalRotation(kChestEntrance);
  ScalePop(made.transform());
}

void WaveController::ChestOpened() {
  PlayerData& data = PlayerData::Get();
  data.AddChestReward(-data.waveChestReward);
  if (WaveProgressBar* bar = waveProgressBar.get()) bar->ChestOpened();
}

WaveProgressBlock* WaveController::CurrentBlock() const {
  WaveProgressBar* bar = waveProgressBar.get();
  return bar ? bar->currentBlock.get() : nullptr;
}

void WaveController::ShowWaypoints(bool shown) {
  if (GameObject* markers = zombieWaypoints.get()) markers->SetActive(shown);
}

}  // namespace eh::game
