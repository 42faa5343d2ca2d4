#pragma once
// A component that plays one clip at a time, like a speaker on its scene object. Play starts
// the clip from the beginning and cuts off whatever the source was playing.
//
// The playing state runs on the game's real-time clock (Time::unscaledTime), the same clock the
// device plays on: a clip of 0.4 s reads playing for 0.4 s after Play and then not, with any
// device or none, and also while the time scale is 0 (a popup's sound plays over the pause).
//
// A source plays only while it is enabled and its object active: Play on an inactive or
// disabled source plays nothing, and deactivating or disabling a playing source stops it.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/component.h"

namespace eh::audio {

class AudioSource : public Component {
 public:
  // --- authored
  ClipPtr clip;              // the clip Play starts; changing it does not touch a clip that plays
  bool loop = false;         // repeat until stopped; read when Play starts the clip
  bool playOnAwake = false;  // Play each time the source becomes enabled and active

  void OnEnable() override;
  void OnDisable() override;

  // Starts `clip` from the beginning (nothing without a clip, or while not active and enabled).
  void Play();
  void Stop();
  // True from Play until the clip has run its length (a looping clip until Stop).
  bool isPlaying() const;
  // Seconds into the clip that plays now, wrapped for a loop; 0 when not playing.
  double playbackPosition() const;
  // The clip that plays now (may differ from `clip` if that was changed since Play).
  const ClipPtr& playingClip() const { return playing_; }

  float volume() const { return volume_; }
  // [Limit: 0..1, clamped] Applies at once to a clip that plays.
  void SetVolume(float volume);

 private:
  AudioDevice* device() const;
  double Now() const;

  ClipPtr playing_;
  bool playingLoop_ = false;
  double startedAt_ = 0;  // [s] unscaled time of Play
  VoiceId voice_ = 0;
  float volume_ = 1.0f;
};

}  // namespace eh::audio
