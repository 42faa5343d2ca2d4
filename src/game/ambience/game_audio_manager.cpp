#include "game/ambience/game_audio_manager.h"

#include "engine/core/scene.h"
#include "game/ambience/music_manager.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"

namespace eh::game {

void GameAudioManager::StoreResource() { PlayClip(storageSound); }
void GameAudioManager::BuildingBuilt() { PlayClip(buildingBuilt); }
void GameAudioManager::BuildingUpgrade() { PlayClip(buildingUpgrade); }
void GameAudioManager::WaveStarted() { PlayClip(waveStarted); }
void GameAudioManager::WaveComplete() { PlayClip(waveComplete); }
void GameAudioManager::WaveFailed() { PlayClip(waveFailed); }
void GameAudioManager::LevelComplete() { PlayClip(levelComplete); }
void GameAudioManager::AreaPurchased() { PlayClip(areaPurchased); }
void GameAudioManager::AreaUnlocked() { PlayClip(areaUnlocked); }
void GameAudioManager::TurretSelected() { PlayClip(turretSelected); }

void GameAudioManager::ApplySoundSetting() {
  const PlayerData* data = PlayerData::playerData.get();
  if (!data || data->sound) return;
  const GameData* registry = GameData::gameData.get();
  const MusicManager* music = registry ? registry->musicManager.get() : nullptr;
  const audio::AudioSource* musicSource = music ? music->audioSource.get() : nullptr;
  // Only a source that is active and enabled can be playing.
  for (GameObject* root : scene().roots()) {
    for (audio::AudioSource* source : root->GetComponentsInChildren<audio::AudioSource>()) {
      if (source != musicSource && source->isPlaying()) source->Stop();
    }
  }
}

void GameAudioManager::PlayClip(const audio::ClipPtr& clip) {
  const PlayerData* data = PlayerData::playerData.get();
  audio::AudioSource* source = audioSource.get();
  if (!data || !data->sound || !source) return;
  source->clip = clip;
  source->Play();
}

GameAudioManager* LevelSounds() {
  const GameData* registry = GameData::gameData.get();
  return registry ? registry->gameAudioManager.get() : nullptr;
}

}  // namespace eh::game
