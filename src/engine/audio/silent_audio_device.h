#pragma once
// The device of headless runs and of machines without sound: nothing is heard, every call is
// accepted, and the sounds started lately are kept for tests to read.
#include <deque>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_device.h"

namespace eh::audio {

class SilentAudioDevice final : public AudioDevice {
 public:
  struct Started {
    std::string clip;
    float volume;
    bool loop;
  };

  VoiceId Play(const ClipPtr& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void StopAll() override;
  void SetPaused(bool paused) override { paused_ = paused; }
  bool silent() const override { return true; }
  std::string name() const override { return "silent"; }

  // The most recent starts, oldest first; the oldest are dropped past kHistory so a long
  // headless run does not grow without end.
  static constexpr size_t kHistory = 1024;
  const std::deque<Started>& started() const { return started_; }
  void ClearHistory() { started_.clear(); }
  // Voices started and not stopped (a finished one-shot still counts: the device has no clock).
  size_t openVoices() const { return open_.size(); }
  bool paused() const { return paused_; }

 private:
  VoiceId next_ = 1;
  std::unordered_map<VoiceId, float> open_;
  std::deque<Started> started_;
  bool paused_ = false;
};

}  // namespace eh::audio
