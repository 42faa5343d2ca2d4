#pragma once
// The background music: the calm track while the player builds, the wave track during a wave.
// Its scene object is active exactly while music is on (set at level start and by the settings
// switch), so a track switch while music is off plays nothing: the source is inactive.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

namespace eh::game {

class MusicManager : public Component {
 public:
  Ref<audio::AudioSource> audioSource;  // on this object or below; its looping is authored
  audio::ClipPtr normalMusic;
  audio::ClipPtr waveMusic;

  // Each puts its track on the source and plays it from the start, without reading `music`.
  void NormalMusic();
  void WaveMusic();

 private:
  void PlayTrack(const audio::ClipPtr& track);
};

}  // namespace eh::game
