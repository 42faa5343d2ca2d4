#pragma once
// The synthesizer's signals: mono voices and the stereo buffer they are mixed into. Every clip
// of the game is rendered at kRate frames per second, as float samples in [-1, 1].
#include <cstddef>
#include <vector>

namespace eh::audio::synth {

inline constexpr int kRate = 44100;  // [Hz] frames per second of every synthesized clip

using Mono = std::vector<float>;

// Frames in `seconds` of audio (rounded to the nearest frame, never negative).
size_t Frames(double seconds);

class Stereo {
 public:
  explicit Stereo(double seconds = 0);
  static Stereo OfFrames(size_t frames);

  size_t frames() const { return left.size(); }
  double seconds() const;

  // Adds `voice` from `at` seconds on, times `gain`, placed by `pan` in [-1 left, 1 right]
  // with an equal-power law. Samples past the end are dropped, or with `wrap` added from the
  // start again (loops: a note's tail rings on into the next pass).
  void Add(const Mono& voice, double at, float gain = 1, float pan = 0, bool wrap = false);
  void Add(const Stereo& other, double at, float gain = 1, bool wrap = false);
  void Scale(float gain);
  // Largest absolute sample of either channel.
  float Peak() const;
  // Cuts the buffer to `frames` (or pads it with silence).
  void Resize(size_t frames);

  std::vector<float> left;
  std::vector<float> right;
};

// Adds `src` into `dst` from frame `at` on, times `gain`; grows `dst` when needed.
void AddInto(Mono& dst, const Mono& src, size_t at = 0, float gain = 1);
// Multiplies two signals sample by sample; the shorter one bounds the result.
void Multiply(Mono& signal, const Mono& by);
void Scale(Mono& signal, float gain);
float Peak(const Mono& signal);

// Linear fades at the ends [s], to keep a cut from clicking.
void FadeIn(Stereo& buffer, double seconds);
void FadeOut(Stereo& buffer, double seconds);
// Cuts trailing audio quieter than `thresholdDb` (relative to full scale) and fades the last
// `fadeSeconds` of what remains.
void TrimTail(Stereo& buffer, float thresholdDb = -66.0f, double fadeSeconds = 0.01);

// Takes out DC and sub-audio rumble (a 25 Hz high-pass). With `loop` the filter runs over the
// buffer twice so it has settled at the seam.
void RemoveRumble(Stereo& buffer, bool loop);
// Scales the buffer so its loudest 50 ms reads `loudnessDb` RMS [dBFS], unless that would push
// peaks more than 2 dB past `ceilingDb`; a soft knee from 3 dB below the ceiling bends the
// few samples above it, so no sample reaches the ceiling.
void Master(Stereo& buffer, float loudnessDb, float ceilingDb = -1.0f);

float DbToGain(float db);
// RMS level [dBFS] of both channels over frames [from, from + count); -200 for silence.
float RmsDb(const Stereo& buffer, size_t from, size_t count);

}  // namespace eh::audio::synth
