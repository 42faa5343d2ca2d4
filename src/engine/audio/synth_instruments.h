#pragma once
// Ready voices built from the synthesizer's parts: struck and plucked bodies, drums and the
// tonal voices the music is played on. Each returns a mono voice of its natural length.
#include <cstdint>
#include <vector>

#include "engine/audio/synth_oscillator.h"

namespace eh::audio::synth {

// One mode of a struck body: a sine at `ratio` x the base frequency, `amp` loud, dying with
// the time constant `decay` [s].
struct Partial {
  double ratio;
  float amp;
  double decay;
};

// A struck body (bar, bell, plank, stone) as a sum of decaying modes.
Mono Modal(double hz, const std::vector<Partial>& partials, double seconds, double attack = 0.0015);
// A plucked string (Karplus-Strong): `brightness` [0..1] sets how long the highs ring.
Mono Pluck(double hz, double seconds, float brightness, uint32_t seed);

// Drums. `punch` [0..1] scales the click of the attack.
Mono Kick(double seconds = 0.45, double fromHz = 160.0, double toHz = 48.0, float punch = 0.6f);
Mono Snare(double seconds, uint32_t seed);
Mono Clap(uint32_t seed);
// Closed (short) or open hat; lengths under 0.1 s read as closed.
Mono HiHat(double seconds, uint32_t seed);
Mono Shaker(double seconds, uint32_t seed);
Mono Tom(double hz, double seconds = 0.5);
// A noise sweep rising or falling in pitch, the "whoosh" of something flying past.
Mono Whoosh(double seconds, double fromHz, double toHz, uint32_t seed);

// Tonal voices for melodies and chords; `gate` is how long the note is held [s].
Mono Marimba(double hz, float velocity);
Mono Bell(double hz, float velocity, double seconds = 1.5);
Mono SoftPad(double hz, double gate, uint32_t seed);
Mono WarmBass(double hz, double gate, float velocity);
Mono Brass(double hz, double gate, float velocity);
Mono Strings(double hz, double gate, float velocity, uint32_t seed);

}  // namespace eh::audio::synth
