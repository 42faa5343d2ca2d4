#pragma once
// Where sound comes out: an engine service (Engine::SetService<AudioDevice>). The device only
// makes noise; whether a source is playing is kept by the AudioSource on the game clock, so a
// silent device and a real one give the game the same states at the same times.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace eh::audio {

// A sound started on a device; 0 is none. Ids are never reused within a run.
using VoiceId = uint64_t;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts `clip` from its beginning at `volume` [0..1], repeating while `loop`. Returns 0 when
  // the device has no free voice (the sound is dropped, with a warning once). A clip whose
  // samples are still being made starts sounding once they are there (see Update); a one-shot
  // that would have ended by then is dropped.
  virtual VoiceId Play(const ClipPtr& clip, float volume, bool loop) = 0;
  // Ends a voice; a voice that has already ended or was never started is ignored.
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  // Stops every voice (scene changes, shut-down).
  virtual void StopAll() = 0;
  // Holds or resumes all output, e.g. while the app is in the background.
  virtual void SetPaused(bool paused) = 0;
  // Once a frame, on the game's thread: starts the voices whose samples have arrived.
  virtual void Update() {}
  // True when nothing is heard (headless runs, or no device could be opened).
  virtual bool silent() const = 0;
  virtual std::string name() const = 0;
};

struct AudioDeviceOptions {
  bool headless = false;    // never open a device
  int voices = 32;          // [Limit: 1..256] sounds at once
  int bufferFrames = 1024;  // [frames] device buffer; smaller is lower latency, more CPU
};

// SDL_mixer on the default output device, or the silent device when `headless`, or when no
// device opens (one warning line names the reason; the backend's own chatter is logged at
// debug level). Never fails.
std::shared_ptr<AudioDevice> OpenAudioDevice(const AudioDeviceOptions& options = {});

}  // namespace eh::audio
