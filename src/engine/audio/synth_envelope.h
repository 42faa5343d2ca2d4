#pragma once
// Loudness shapes for synthesizer voices. Curves are exponential where a real instrument's
// would be, so decays sound natural rather than like a fader pulled down.
#include "engine/audio/synth_signal.h"

namespace eh::audio::synth {

struct Adsr {
  double attack = 0.005;  // [s] rise from silence to full level
  double decay = 0.1;     // [s] time constant of the fall towards `sustain`
  float sustain = 0.0f;   // [0..1] level held while the note is held
  double release = 0.05;  // [s] fall to silence (about -60 dB) after the note is let go
};

// Shapes `voice` as a note held for `gate` seconds; the voice is cut to gate + release.
void ApplyAdsr(Mono& voice, const Adsr& envelope, double gate);
// A struck sound: a linear rise over `attack`, then exp(-t / `tau`) for the rest.
void ApplyDecay(Mono& voice, double attack, double tau);
// Multiplies the voice by a piecewise-linear level through (time [s], level) points; the level
// holds its last value after the last point.
void ApplyShape(Mono& voice, std::initializer_list<std::pair<double, float>> points);

}  // namespace eh::audio::synth
