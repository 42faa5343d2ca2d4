#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/audio/synth_oscillator.h"
#include "engine/audio/synth_signal.h"

namespace eh::audio {

AudioClip::AudioClip(std::string name, std::vector<int16_t> pcm, int sampleRate, bool loopable)
    : name_(std::move(name)), pcm_(std::move(pcm)), sampleRate_(sampleRate), loopable_(loopable) {
  assert(pcm_.size() % 2 == 0 && "stereo clips hold whole frames");
  assert(sampleRate_ > 0);
}

std::shared_ptr<const AudioClip> AudioClip::FromSynth(std::string name, const synth::Stereo& buffer, bool loopable) {
  std::vector<int16_t> pcm(buffer.frames() * 2);
  // Triangular dither of one step: quiet tails fade into soft noise instead of grainy steps.
  synth::Dice dice(0xC11Fu);
  const auto quantize = [&](float s) {
    const double dither = (dice.Unit() - dice.Unit());
    const double v = std::round(static_cast<double>(s) * 32767.0 + dither);
    return static_cast<int16_t>(std::clamp(v, -32767.0, 32767.0));
  };
  for (size_t i = 0; i < buffer.frames(); ++i) {
    pcm[2 * i] = quantize(buffer.left[i]);
    pcm[2 * i + 1] = quantize(buffer.right[i]);
  }
  return std::make_shared<const AudioClip>(std::move(name), std::move(pcm), synth::kRate, loopable);
}

}  // namespace eh::audio
