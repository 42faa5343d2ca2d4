/*
 * Swaps the clip on one shared audio source and starts it; with no source, the request is dropped.
 */
#include "game/ambience/music_manager.h"

namespace eh::game {

void MusicManager::NormalMusic() { PlayTrack(normalMusic); }

void MusicManager::WaveMusic() { PlayTrack(waveMusic); }

void MusicManager::PlayTrack(const audio::ClipPtr& track) {
  audio::AudioSource* source = audioSource.get();
  if (!source) return;
  source->clip = track;
  source->Play();
}

}  // namespace eh::game
