#pragma once
// SDL_mixer output: one mixer channel per voice. Clips are converted to the device's format
// the first time they play and kept for the life of the device.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"

struct Mix_Chunk;

namespace eh::audio {

class SdlMixerAudioDevice final : public AudioDevice {
 public:
  // Opens the default output device; nullptr (and one warning naming the SDL error) when it
  // cannot. What the backend itself prints meanwhile goes to the debug log, not to stderr.
  // Only one may be open at a time.
  static std::unique_ptr<SdlMixerAudioDevice> Open(const AudioDeviceOptions& options);
  ~SdlMixerAudioDevice() override;

  VoiceId Play(const ClipPtr& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void StopAll() override;
  void SetPaused(bool paused) override;
  bool silent() const override { return false; }
  std::string name() const override { return name_; }

  // True while the voice is still sounding on the device (tests of the backend itself).
  bool Sounding(VoiceId voice) const;

 private:
  SdlMixerAudioDevice(std::string name, int channels);
  Mix_Chunk* ChunkFor(const ClipPtr& clip);
  int ChannelOf(VoiceId voice) const;

  struct Chunk {
    ClipPtr clip;  // keeps the clip, and so the cache key, alive
    Mix_Chunk* chunk = nullptr;
  };
  std::string name_;
  std::unordered_map<const AudioClip*, Chunk> chunks_;
  std::vector<VoiceId> channelVoice_;  // the voice each channel was last started for
  VoiceId nextSerial_ = 1;
  bool warnedFull_ = false;
};

}  // namespace eh::audio
