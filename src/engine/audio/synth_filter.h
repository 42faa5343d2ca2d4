#pragma once
// Filters of the synthesizer: a state-variable filter whose cutoff may sweep without zipper
// noise or blowing up, and one-pole shelves for gentle tone shaping.
#include "engine/audio/synth_oscillator.h"

namespace eh::audio::synth {

enum class FilterMode { Lowpass, Highpass, Bandpass };

// Filters `voice` in place. `cutoffHz` may move over time [Limit: 20..18000, clamped];
// `resonance` is the Q (0.5 gentle, 0.707 flat, 2..8 a ringing peak).
void Filter(Mono& voice, FilterMode mode, const Curve& cutoffHz, double resonance = 0.707);
void Filter(Mono& voice, FilterMode mode, double cutoffHz, double resonance = 0.707);
// First-order shelves: 6 dB per octave, for taking off rumble or fizz.
void OnePoleLowpass(Mono& voice, double cutoffHz);
void OnePoleHighpass(Mono& voice, double cutoffHz);

}  // namespace eh::audio::synth
