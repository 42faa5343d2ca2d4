/*
 * Does a sound device's bookkeeping without sound: Play records the start and opens a voice, which
 * stays open until Stop or StopAll.
 */
#include "engine/audio/silent_audio_device.h"

namespace eh::audio {

VoiceId SilentAudioDevice::Play(const ClipPtr& clip, float volume, bool loop) {
  if (!clip) return 0;
  started_.push_back({clip->name(), volume, loop});
  if (started_.size() > kHistory) started_.pop_front();
  // Ids count from 1, leaving 0 for a refused start.
  const VoiceId id = next_++;
  open_[id] = volume;
  return id;
}

void SilentAudioDevice::Stop(VoiceId voice) { open_.erase(voice); }

void SilentAudioDevice::SetVolume(VoiceId voice, float volume) {
  if (auto it = open_.find(voice); it != open_.end()) it->second = volume;
}

void SilentAudioDevice::StopAll() { open_.clear(); }

}  // namespace eh::audio
