/*
 * Routes each game event to one shared audio source through PlayClip, which checks the player's
 * sound setting at that moment. ApplySoundSetting covers what is already playing by searching the
 * whole scene, and LevelSounds fetches the manager from GameData for callers, who must handle
 * null.
 */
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
  if (PlayerData::Get().sound) return;
  const MusicManager* music = GameData::Get().musicManager.get();
  // With no music manager or source this is null and matches nothing below, so every playing
  // source is stopped.
  const audio::AudioSource* musicSource = music ? music->audioSource.get() : nullptr;
  // Only a source that is active and enabled can be playing.
  for (GameObject* root : scene().roots()) {
    for (audio::AudioSource* source : root->GetComponentsInChildren<audio::AudioSource>()) {
      if (source != musicSource && source->isPlaying()) source->Stop();
    }
  }
}

void GameAudioManager::PlayClip(const audio::ClipPtr& clip) {
  audio::AudioSource* source = audioSource.get();
  // Returns before touching the source, so with sound off its current clip stays assigned.
  if (!PlayerData::Get().sound || !source) return;
  // The clip must be set before Play, since all events share this source.
  source->clip = clip;
  source->Play();
}

GameAudioManager* LevelSounds() { return GameData::Get().gameAudioManager.get(); }

}  // namespace eh::game
