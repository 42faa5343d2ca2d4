#include "engine/audio/sdl_mixer_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/silent_audio_device.h"
#include "engine/audio/wav.h"
#include "engine/core/log.h"

namespace eh::audio {
namespace {

constexpr int kMaxChannels = 256;

int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// ALSA, and other backends SDL probes, print their own diagnostics straight to stderr: on a
// machine without a sound card that is a screenful before our one line. While the device opens,
// stderr goes to a scratch file instead, and its text is logged at debug level. Nothing else
// writes to stderr then: the device opens at start-up, before any worker thread runs.
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    scratch_ = std::tmpfile();
    if (!scratch_) return;
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(fileno(scratch_), STDERR_FILENO) < 0) Restore();
  }
  ~StderrCapture() { Finish(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Puts stderr back and logs what was written meanwhile, at debug level.
  void Finish() {
    if (!scratch_) return;
    std::fflush(stderr);
    std::string text;
    if (saved_ >= 0) {
      std::rewind(scratch_);
      char chunk[512];
      size_t n = 0;
      while ((n = std::fread(chunk, 1, sizeof chunk, scratch_)) > 0) text.append(chunk, n);
    }
    Restore();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) LogDebug("audio: the sound backend said:\n{}", text);
  }

 private:
  void Restore() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      saved_ = -1;
    }
    if (scratch_) std::fclose(scratch_);
    scratch_ = nullptr;
  }

  std::FILE* scratch_ = nullptr;
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::Open(const AudioDeviceOptions& options) {
  StderrCapture backendNoise;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    const std::string reason = SDL_GetError();
    backendNoise.Finish();
    LogWarn("audio: no sound device ({}); the game plays silently", reason);
    return nullptr;
  }
  const int buffer = std::clamp(options.bufferFrames, 256, 8192);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, buffer) != 0) {
    const std::string reason = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    backendNoise.Finish();
    LogWarn("audio: no sound device ({}); the game plays silently", reason);
    return nullptr;
  }
  backendNoise.Finish();
  const int channels = Mix_AllocateChannels(std::clamp(options.voices, 1, kMaxChannels));
  const char* driver = SDL_GetCurrentAudioDriver();
  return std::unique_ptr<SdlMixerAudioDevice>(
      new SdlMixerAudioDevice(std::string("SDL_mixer (") + (driver ? driver : "?") + ")", channels));
}

SdlMixerAudioDevice::SdlMixerAudioDevice(std::string name, int channels)
    : name_(std::move(name)), channelVoice_(static_cast<size_t>(channels), 0) {}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
  Mix_HaltChannel(-1);
  for (auto& [key, entry] : chunks_) Mix_FreeChunk(entry.chunk);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudioDevice::ChunkFor(const ClipPtr& clip) {
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
  Mix_Chunk* chunk = nullptr;
  int rate = 0, channels = 0;
  Uint16 format = 0;
  const std::vector<int16_t>& pcm = clip->pcm();
  if (Mix_QuerySpec(&rate, &format, &channels) != 0 && rate == clip->sampleRate() && format == AUDIO_S16SYS &&
      channels == 2) {
    // The device runs at the clip's own format: it plays the clip's samples where they lie (the
    // clip is kept alive with the chunk), with no copy on the game's thread.
    chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm.data())),
                              static_cast<Uint32>(pcm.size() * sizeof(int16_t)));
  } else {
    // Loading a WAV lets SDL convert to whatever rate and format the device actually runs at.
    const std::vector<uint8_t> wav = EncodeWav(*clip);
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  }
  if (!chunk) {
    LogError("audio: clip '{}' could not be prepared for the device: {}", clip->name(), Mix_GetError());
    return nullptr;
  }
  chunks_.emplace(clip.get(), Chunk{clip, chunk});
  return chunk;
}

VoiceId SdlMixerAudioDevice::Play(const ClipPtr& clip, float volume, bool loop) {
  if (!clip || clip->frames() == 0) return 0;
  const VoiceId voice = nextVoice_++;
  if (!clip->ready()) {
    waiting_.push_back({voice, clip, volume, loop, std::chrono::steady_clock::now()});
    return voice;
  }
  StartVoice(voice, clip, volume, loop);
  return ChannelOf(voice) >= 0 ? voice : 0;
}

void SdlMixerAudioDevice::StartVoice(VoiceId voice, const ClipPtr& clip, float volume, bool loop) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(channelVoice_.size())) {
    if (!warnedFull_) {
      LogWarn("audio: all {} voices busy; '{}' and later sounds are dropped while they are", channelVoice_.size(),
              clip->name());
      warnedFull_ = true;
    }
    return;
  }
  Mix_Volume(channel, MixVolume(volume));
  if (paused_) Mix_Pause(channel);
  channelVoice_[static_cast<size_t>(channel)] = voice;
}

void SdlMixerAudioDevice::Update() {
  if (waiting_.empty()) return;
  const auto now = std::chrono::steady_clock::now();
  std::vector<Waiting> still;
  for (Waiting& w : waiting_) {
    if (!w.clip->ready()) {
      still.push_back(std::move(w));
      continue;
    }
    // Late, but from its beginning: a one-shot whose time has passed meanwhile is dropped.
    const double waited = std::chrono::duration<double>(now - w.asked).count();
    if (w.loop || waited < w.clip->length()) StartVoice(w.voice, w.clip, w.volume, w.loop);
  }
  waiting_ = std::move(still);
}

int SdlMixerAudioDevice::ChannelOf(VoiceId voice) const {
  if (voice == 0) return -1;
  const auto it = std::find(channelVoice_.begin(), channelVoice_.end(), voice);
  return it == channelVoice_.end() ? -1 : static_cast<int>(it - channelVoice_.begin());
}

void SdlMixerAudioDevice::Stop(VoiceId voice) {
  std::erase_if(waiting_, [voice](const Waiting& w) { return w.voice == voice; });
  const int channel = ChannelOf(voice);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  channelVoice_[static_cast<size_t>(channel)] = 0;
}

void SdlMixerAudioDevice::SetVolume(VoiceId voice, float volume) {
  for (Waiting& w : waiting_) {
    if (w.voice == voice) w.volume = volume;
  }
  const int channel = ChannelOf(voice);
  if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void SdlMixerAudioDevice::StopAll() {
  waiting_.clear();
  Mix_HaltChannel(-1);
  std::fill(channelVoice_.begin(), channelVoice_.end(), 0);
}

void SdlMixerAudioDevice::SetPaused(bool paused) {
  paused_ = paused;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

bool SdlMixerAudioDevice::Sounding(VoiceId voice) const {
  const int channel = ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

std::shared_ptr<AudioDevice> OpenAudioDevice(const AudioDeviceOptions& options) {
  if (!options.headless) {
    if (auto device = SdlMixerAudioDevice::Open(options)) {
      LogInfo("audio: playing through {}", device->name());
      return device;
    }
  }
  return std::make_shared<SilentAudioDevice>();
}

}  // namespace eh::audio
