#pragma once
// Runs the level's waves one at a time: prepares a wave when the player launches it, spawns its
// zombies at random free points around the player at a randomised rate (the boss last), counts
// the deaths, ends the wave when every zombie is dead, fails it when the campfire breaks or the
// player dies, clears the world afterwards and places the reward chest. While a wave is
// prepared and running the world labels of the slots and buildings are hidden.
//
// The wave number is the progress record's (`waveNumber` of PlayerData): the waves completed
// in this level, and the index of the next one. A wave number past the last wave plays the
// last wave again.
//
//   idle -> StartWavePrep (launched) -> StartWave (running; the tutorial wave is held until
//   TutorialEnd) -> won (StopWave at the last death) or failed (WaveFailed, PlayerDied)
//   -> ClearWorld (after the wave's popup) -> idle
//
// Pitfalls:
// - Only the first failure of a launched wave counts; a death while the launched wave has not
//   ended (the held tutorial wave included) fails it. A failure's popup must not look at
//   `isWorking` to decide whether to open: the controller calls it only for the failure that
//   counts.
// - The chest reward of a won wave is recorded (and saved, with the wave number) when the
//   wave is won; SpawnChest then only places the chest that pays it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "game/core/authored_data.h"

namespace eh {
class Collider;
}

namespace eh::game {

class CameraMovement;
class WaveProgressBar;
class WaveProgressBlock;

class WaveController : public Component {
 public:
  // --- authored
  Ref<WaveProgressBar> waveProgressBar;  // the HUD's wave bar, shown once there is a wave to show
  std::vector<std::shared_ptr<const WaveData>> waveDataByLevel;  // the level's waves in order
  std::vector<int32_t> rewardByLevel;  // gold of the chest after each wave, by wave index [Limit: >= 0]
  Ref<GameObject> spawnPoints;         // its children are the spawn points (they travel with the player)
  float spawnFrequencyMin = 1;         // [s] shortest raw spawn interval [Limit: > 0]
  float spawnFrequencyMax = 2;         // [s] longest raw spawn interval [Limit: >= spawnFrequencyMin]
  uint32_t checkMask = 0;              // layers whose colliders within 1.5 m block a spawn point
  Ref<GameObject> zombiesWrapper;      // parent of every spawned zombie
  Ref<CameraMovement> cameraMovement;
  Ref<GameObject> chestSpawnPoint;         // where the wave chest stands
  Ref<GameObject> zombieWaypoints;         // markers shown only while a wave runs
  Ref<GameObject> tutorialZombie;          // placed in the level for the tutorial wave
  Ref<GameObject> tutorialZombieObstacle;  // the barrier shown with it

  // --- run time
  std::vector<Ref<GameObject>> worldCanvasesToHide;  // the labels hidden for the current wave
  std::shared_ptr<const WaveData> currentWaveData;
  bool worldIsClear = false;  // the world was cleared after the last wave; false from the next launch
  int32_t zombiesAmount = 0;
  bool isWorking = false;     // the wave runs and spawns
  bool startingSoon = false;  // a wave was launched and has not ended
  float nextSpawnTime = 0;    // [s] to the next spawn attempt
  int32_t zombiesLeft = 0;    // not yet killed
  int32_t zombiesSpawned = 0;

  void FixedUpdate() override;

  // Picks the wave to play and the first spawn delay.
  void Init();
  // At level start, with the wave number: the wave bar shows once a wave was won or the
  // firework was ever built.
  void InitProgressBar(int32_t _currentWave);
  // The firework was first built.
  void ShowProgressBar();
  void ProgressSetActive(bool _isActive);

  // The player launched a wave: labels hidden, the wave starts soon.
  void StartWavePrep();
  // The launched wave starts: spawning begins after the first delay (the tutorial wave waits
  // for TutorialEnd).
  void StartWave();
  // One spawn attempt: a zombie at a free point, or a retry 0.05 s later.
  void SpawnZombie();
  // A random spawn point, or none when it is blocked: a collider of `checkMask` within 1.5 m,
  // or no walkable ground under it.
  GameObject* FindSpawnPoint();
  // The tutorial released its held wave: the tutorial zombie counts as the first one (its death
  // is counted once, before or after), and a wave with no zombie left ends here.
  void TutorialEnd();

  void GetActiveCanvases();
  // Shows or hides the listed labels; showing them also empties the list.
  void ShowHideCanvases(bool _state);

  // A zombie of the wave died; the last one wins the wave.
  void ZombieDied();
  // Ends a won wave: the wave number and the chest's reward are recorded. Nothing unless running.
  void StopWave();
  // The campfire broke during the launched wave.
  void WaveFailed();
  // The player died: a launched wave that has not ended fails. The player is brought back when
  // the world is cleared after the wave, however it ended.
  void PlayerDied();
  // After a wave's popup: remaining zombies removed, labels shown, a dead player brought back.
  void ClearWorld(bool _isFailed);
  // Places the wave chest holding the pending reward (`_loadedChest`: at level start).
  void SpawnChest(bool _loadedChest);
  // The wave chest paid out: the pending reward is cleared.
  void ChestOpened();

  // The index of the wave being or to be played: the wave number, the last wave past the end.
  int32_t CurrentWaveIndex() const;
  int32_t WaveCount() const { return static_cast<int32_t>(waveDataByLevel.size()); }

 private:
  float NextSpawnDelay();
  void Fail(bool playerDied);
  void RespawnPlayer();
  void ShowWaypoints(bool shown);
  // The wave bar's block of the current wave, if the level has a bar.
  WaveProgressBlock* CurrentBlock() const;

  std::vector<Collider*> blockers_;  // kept between spawn attempts to save allocations
};

}  // namespace eh::game
