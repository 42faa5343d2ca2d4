#pragma once
// A sound: 16-bit stereo frames at a fixed rate, shared by every source that plays it. Its name,
// rate, loop flag and length are fixed when it is made and are all the game ever reads; its
// samples may come later, made once by a recipe when a sound device first needs them, so a run
// that plays through no device never makes any.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eh::audio {

namespace synth {
class Stereo;
}

// What a clip is before its samples exist.
struct ClipShape {
  size_t frames = 0;       // its length [frames at sampleRate]
  bool loopable = false;   // made to repeat without a seam (music, ambient and machine loops)
  int sampleRate = 44100;  // [Hz] [Limit: > 0]
};

class AudioClip {
 public:
  // Interleaved left/right samples, frames * 2 of them.
  using Render = std::function<std::vector<int16_t>()>;

  // A clip made now. `pcm` holds interleaved left/right samples; an odd count is a programmer
  // error.
  AudioClip(std::string name, std::vector<int16_t> pcm, int sampleRate, bool loopable);
  // A clip of `shape` whose samples `render` makes on first need, on whichever thread asks
  // first. Samples of another length are cut or padded with silence to the shape, with one
  // warning: the game has already timed the clip by its shape.
  AudioClip(std::string name, ClipShape shape, Render render);
  // Quantizes a synthesized buffer (samples in [-1, 1], clamped) with a little dither.
  static std::shared_ptr<const AudioClip> FromSynth(std::string name, const synth::Stereo& buffer, bool loopable);
  static std::vector<int16_t> Quantize(const synth::Stereo& buffer);

  const std::string& name() const { return name_; }
  int sampleRate() const { return shape_.sampleRate; }  // [Hz]
  size_t frames() const { return shape_.frames; }
  double length() const { return static_cast<double>(frames()) / sampleRate(); }  // [s]
  bool loopable() const { return shape_.loopable; }
  ClipShape shape() const { return shape_; }

  // True once the samples exist; never waits.
  bool ready() const { return ready_.load(std::memory_order_acquire); }
  // The samples: made now on this thread when no one has started them, else waited for.
  const std::vector<int16_t>& pcm() const;

 private:
  std::string name_;
  ClipShape shape_;
  Render render_;
  mutable std::vector<int16_t> pcm_;
  mutable std::once_flag made_;
  mutable std::atomic<bool> ready_{false};
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace eh::audio
