#pragma once
// SDL_mixer output: one mixer channel per voice. Clips are converted to the device's format
// the first time they play and kept for the life of the device. A voice whose clip has no
// samples yet waits for them and starts in the first Update after they arrive.
#include <chrono>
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
  void Update() override;
  bool silent() const override { return false; }
  std::string name() const override { return name_; }

  // True while the voice is still sounding on the device (tests of the backend itself); a
  // voice waiting for its samples is not.
  bool Sounding(VoiceId voice) const;

 private:
  SdlMixerAudioDevice(std::string name, int channels);
  Mix_Chunk* ChunkFor(const ClipPtr& clip);
  void StartVoice(VoiceId voice, const ClipPtr& clip, float volume, bool loop);
  int ChannelOf(VoiceId voice) const;

  struct Chunk {
    ClipPtr clip;  // keeps the clip, and so the cache key, alive
    Mix_Chunk* chunk = nullptr;
  };
  struct Waiting {
    VoiceId voice;
    ClipPtr clip;
    float volume;
    bool loop;
    std::chrono::steady_clock::time_point asked;
  };
  std::string name_;
  std::unordered_map<const AudioClip*, Chunk> chunks_;
  std::vector<VoiceId> channelVoice_;  // the voice each channel was last started for
  std::vector<Waiting> waiting_;       // voices whose clips have no samples yet, oldest first
  VoiceId nextVoice_ = 1;
  bool paused_ = false;
  bool warnedFull_ = false;
};

}  // namespace eh::audio
