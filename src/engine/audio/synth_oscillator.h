#pragma once
// Sound sources of the synthesizer: band-limited oscillators with a pitch that can move over
// time, and noise. Curves are functions of time in seconds since the voice started.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/audio/synth_signal.h"

namespace eh::audio::synth {

using Curve = std::function<double(double t)>;

// Frequency [Hz] of a MIDI note number (69 is A4 at 440 Hz).
double NoteHz(double midi);

Curve Constant(double value);
// Moves from `from` to `to` over `seconds` along an exponential path (even steps of pitch),
// then holds `to`. Both ends must be above 0.
Curve Glide(double from, double to, double seconds);
// Straight line from `from` to `to` over `seconds`, then holds `to` (filter sweeps, FM index).
Curve Ramp(double from, double to, double seconds);
// Holds each value from its time on: {{0, 440}, {0.08, 660}} jumps to 660 Hz at 80 ms.
Curve Steps(std::vector<std::pair<double, double>> points);
// `base` wobbled by a sine of `rateHz` and `cents` depth, faded in over `delay` seconds.
Curve Vibrato(Curve base, double rateHz, double cents, double delay = 0);

enum class Wave { Sine, Triangle, Saw, Square };

// A voice of `seconds` at the frequency curve `hz`; saw and square are band-limited (PolyBLEP),
// `pulseWidth` is the square's duty cycle [Limit: 0.05..0.95]. `phase` is the start [0..1).
Mono Oscillator(Wave wave, const Curve& hz, double seconds, double phase = 0, double pulseWidth = 0.5);
// Two-operator FM: a sine carrier at `hz` whose phase is moved by a sine at `ratio` x `hz`
// with the modulation index `index` (0 is a plain sine; 1..5 bright, bell- or brass-like).
Mono Fm(const Curve& hz, double ratio, const Curve& index, double seconds);
// Several saws spread over `detuneCents`, the classic thick pad or lead.
Mono Supersaw(const Curve& hz, int voices, double detuneCents, double seconds, uint32_t seed);

// Uniform white noise in [-1, 1], the same for the same seed.
Mono WhiteNoise(double seconds, uint32_t seed);
// Noise falling at 3 dB per octave: softer and fuller than white (wind, fire, shakers).
Mono PinkNoise(double seconds, uint32_t seed);
// Sparse clicks of random height, about `perSecond` of them (crackling fire, debris).
Mono Crackle(double seconds, double perSecond, uint32_t seed);

// A small deterministic generator for the synthesizer's own randomness.
class Dice {
 public:
  explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
  uint32_t Next();
  // Uniform in [0, 1).
  double Unit() { return (Next() >> 8) * (1.0 / 16777216.0); }
  // Uniform in [lo, hi).
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint32_t state_;
};

}  // namespace eh::audio::synth
