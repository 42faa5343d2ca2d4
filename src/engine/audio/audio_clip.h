#pragma once
// A sound ready to play: 16-bit stereo frames at a fixed rate, shared by every source that
// plays it. Clips are immutable once made.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eh::audio {

namespace synth {
class Stereo;
}

class AudioClip {
 public:
  // `pcm` holds interleaved left/right samples; an odd count is a programmer error.
  AudioClip(std::string name, std::vector<int16_t> pcm, int sampleRate, bool loopable);
  // Quantizes a synthesized buffer (samples in [-1, 1], clamped) with a little dither.
  static std::shared_ptr<const AudioClip> FromSynth(std::string name, const synth::Stereo& buffer, bool loopable);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }  // [Hz]
  size_t frames() const { return pcm_.size() / 2; }
  double length() const { return static_cast<double>(frames()) / sampleRate_; }  // [s]
  // Made to repeat without a seam (music, ambient and machine loops).
  bool loopable() const { return loopable_; }
  const std::vector<int16_t>& pcm() const { return pcm_; }

 private:
  std::string name_;
  std::vector<int16_t> pcm_;
  int sampleRate_;
  bool loopable_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace eh::audio
