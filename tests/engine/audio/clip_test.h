#pragma once
// Measurements of a clip's samples shared by the audio tests.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_clip.h"

namespace eh::audio::test {

inline float SampleAt(const AudioClip& clip, size_t frame, int channel) {
  return clip.pcm()[2 * frame + static_cast<size_t>(channel)] / 32768.0f;
}

inline float PeakOf(const AudioClip& clip) {
  int peak = 0;
  for (int16_t s : clip.pcm()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak / 32768.0f;
}

// RMS level [dBFS] of the loudest 50 ms of the clip.
inline float LoudestDb(const AudioClip& clip) {
  const size_t window = static_cast<size_t>(clip.sampleRate() * 0.05);
  double best = 0;
  for (size_t at = 0; at < clip.frames(); at += window / 2) {
    double sum = 0;
    const size_t end = std::min(clip.frames(), at + window);
    for (size_t i = at; i < end; ++i) {
      for (int c = 0; c < 2; ++c) sum += SampleAt(clip, i, c) * SampleAt(clip, i, c);
    }
    best = std::max(best, sum / (2.0 * static_cast<double>(window)));
  }
  return best > 0 ? static_cast<float>(10.0 * std::log10(best)) : -200.0f;
}

// A clip of `seconds` of a quiet tone, for source tests that only care about timing.
inline ClipPtr ToneClip(const char* name, double seconds, bool loopable = false) {
  const size_t frames = static_cast<size_t>(std::lround(seconds * 44100));
  std::vector<int16_t> pcm(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    pcm[2 * i] = pcm[2 * i + 1] = static_cast<int16_t>(3000 * std::sin(2 * 3.14159265 * 440 * i / 44100.0));
  }
  return std::make_shared<const AudioClip>(name, std::move(pcm), 44100, loopable);
}

}  // namespace eh::audio::test
