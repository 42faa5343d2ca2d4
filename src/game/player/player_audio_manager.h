#pragma once
// The player character's sound effects, all on one audio source: a new sound cuts off the one
// playing. Every sound plays only while the sound switch of PlayerData is on.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "game/core/enums.h"

namespace eh::game {

class PlayerAudioManager : public Component {
 public:
  Ref<audio::AudioSource> audioSource;
  audio::ClipPtr collectResource;  // any collected kind but gold
  audio::ClipPtr collectGold;
  audio::ClipPtr getDamage;

  // A positive amount of `_type` was added to the balance.
  void CollectResource(ResourceType _type);
  // The player was hit.
  void GetDamage();

 private:
  void PlayClip(const audio::ClipPtr& clip);
};

}  // namespace eh::game
