/*
 * Plays one clip and judges from the clock alone whether it still sounds; the device's voice only
 * follows. Play notes the clip, loop flag and start time, which the queries then read.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/routine/routine_scheduler.h"

namespace eh::audio {

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

AudioDevice* AudioSource::device() const { return engine().GetService<AudioDevice>(); }

double AudioSource::Now() const { return engine().time().unscaledTime; }

void AudioSource::Play() {
  // Comes before the checks, so Play without a usable clip still silences the old one.
  Stop();
  if (!clip || clip->frames() == 0 || !isActiveAndEnabled()) return;
  playing_ = clip;
  playingLoop_ = loop;
  startedAt_ = Now();
  if (AudioDevice* d = device()) voice_ = d->Play(playing_, volume_, playingLoop_);
}

void AudioSource::Stop() {
  if (voice_ != 0) {
    if (AudioDevice* d = device()) d->Stop(voice_);
    voice_ = 0;
  }
  playing_.reset();
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  if (playingLoop_) return true;
  return Now() - startedAt_ + kTimeSlack < playing_->length();
}

double AudioSource::playbackPosition() const {
  if (!isPlaying()) return 0;
  const double elapsed = Now() - startedAt_;
  return playingLoop_ ? std::fmod(elapsed, playing_->length()) : elapsed;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  // A one-shot that ran out keeps its voice id until the next Stop, so the id alone does not prove
  // that it plays.
  if (voice_ != 0 && isPlaying()) {
    if (AudioDevice* d = device()) d->SetVolume(voice_, volume_);
  }
}

}  // namespace eh::audio
