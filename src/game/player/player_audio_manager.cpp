/*
 * Picks a clip for each event and plays it through one shared path, which reads the sound setting
 * on every call and does nothing without a source.
 */
#include "game/player/player_audio_manager.h"

#include "game/core/player_data.h"

namespace eh::game {

void PlayerAudioManager::CollectResource(ResourceType _type) {
  PlayClip(_type == ResourceType::GOLD ? collectGold : collectResource);
}

void PlayerAudioManager::GetDamage() { PlayClip(getDamage); }

void PlayerAudioManager::PlayClip(const audio::ClipPtr& clip) {
  audio::AudioSource* source = audioSource.get();
  if (!source || !PlayerData::Get().sound) return;
  source->clip = clip;
  source->Play();
}

}  // namespace eh::game
