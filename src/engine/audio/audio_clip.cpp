/*
 * Holds a sound's samples, given at once or rendered on the first call of pcm(), and turns
 * synthesized floats into 16-bit frames. Several threads may ask for the samples; one makes them
 * and ready_ tells the others.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/audio/synth_oscillator.h"
#include "engine/audio/synth_signal.h"
#include "engine/core/log.h"

namespace eh::audio {

// shape_ is declared before pcm_, so the size is read before the vector is moved away.
AudioClip::AudioClip(std::string name, std::vector<int16_t> pcm, int sampleRate, bool loopable)
    : name_(std::move(name)),
      shape_{.frames = pcm.size() / 2, .loopable = loopable, .sampleRate = sampleRate},
      pcm_(std::move(pcm)) {
  assert(pcm_.size() % 2 == 0 && "stereo clips hold whole frames");
  assert(sampleRate > 0);
  ready_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, ClipShape shape, Render render)
    : name_(std::move(name)), shape_(shape), render_(std::move(render)) {
  assert(shape_.sampleRate > 0);
}

const std::vector<int16_t>& AudioClip::pcm() const {
  if (ready()) return pcm_;
  // Other callers wait here until the samples exist. If the render throws, the next call tries
  // again.
  std::call_once(made_, [this] {
    std::vector<int16_t> samples = render_();
    const size_t want = 2 * shape_.frames;
    if (samples.size() != want) {
      LogWarn("audio: clip '{}' came out {} frames long, not the {} it is known by; it is fitted to {}", name_,
              samples.size() / 2, shape_.frames, shape_.frames);
      samples.resize(want, 0);
    }
    pcm_ = std::move(samples);
    // Stored after the samples are in place: a thread that sees true in ready() also sees them
    // whole.
    ready_.store(true, std::memory_order_release);
  });
  return pcm_;
}

std::vector<int16_t> AudioClip::Quantize(const synth::Stereo& buffer) {
  std::vector<int16_t> pcm(buffer.frames() * 2);
  // Triangular dither of one step: quiet tails fade into soft noise instead of grainy steps.
  synth::Dice dice(0xC11Fu);
  const auto quantize = [&](float s) {
    const double dither = (dice.Unit() - dice.Unit());
    const double v = std::round(static_cast<double>(s) * 32767.0 + dither);
    // A sample of 1.0 with dither 0.7 rounds to 32768, which int16_t cannot hold.
    return static_cast<int16_t>(std::clamp(v, -32767.0, 32767.0));
  };
  for (size_t i = 0; i < buffer.frames(); ++i) {
    pcm[2 * i] = quantize(buffer.left[i]);
    pcm[2 * i + 1] = quantize(buffer.right[i]);
  }
  return pcm;
}

std::shared_ptr<const AudioClip> AudioClip::FromSynth(std::string name, const synth::Stereo& buffer, bool loopable) {
  return std::make_shared<const AudioClip>(std::move(name), Quantize(buffer), synth::kRate, loopable);
}

}  // namespace eh::audio
