/*
 * Filters voices in place, carrying state from one sample to the next and starting from silence on
 * each call. The fixed-cutoff Filter wraps its number in a constant curve and uses the sweeping
 * one.
 */
#include "engine/audio/synth_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eh::audio::synth {

void Filter(Mono& voice, FilterMode mode, const Curve& cutoffHz, double resonance) {
  // Topology-preserving state-variable filter: stable under fast cutoff sweeps.
  const double k = 1.0 / std::max(resonance, 0.1);
  double ic1 = 0, ic2 = 0;
  double g = 0, a1 = 0, a2 = 0, a3 = 0;
  for (size_t i = 0; i < voice.size(); ++i) {
    // The curve and the tangent are worked out once per 16 samples to save time; the state runs on
    // across the change.
    if (i % 16 == 0) {
      const double fc = std::clamp(cutoffHz(static_cast<double>(i) / kRate), 20.0, 18000.0);
      g = std::tan(std::numbers::pi * fc / kRate);
      a1 = 1.0 / (1.0 + g * (g + k));
      a2 = g * a1;
      a3 = g * a2;
    }
    const double v0 = voice[i];
    const double v3 = v0 - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    // ic1 and ic2 are the memories of the two integrators and must be updated after v1 and v2 have
    // used the old values.
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    double out = v2;
    if (mode == FilterMode::Bandpass) out = v1;
    if (mode == FilterMode::Highpass) out = v0 - k * v1 - v2;
    voice[i] = static_cast<float>(out);
  }
}

void Filter(Mono& voice, FilterMode mode, double cutoffHz, double resonance) {
  Filter(voice, mode, Constant(cutoffHz), resonance);
}

void OnePoleLowpass(Mono& voice, double cutoffHz) {
  const double a = std::exp(-2.0 * std::numbers::pi * cutoffHz / kRate);
  double y = 0;
  for (float& s : voice) {
    y = (1.0 - a) * s + a * y;
    s = static_cast<float>(y);
  }
}

void OnePoleHighpass(Mono& voice, double cutoffHz) {
  // The highpass is the input minus its own lowpass.
  const double a = std::exp(-2.0 * std::numbers::pi * cutoffHz / kRate);
  double low = 0;
  for (float& s : voice) {
    low = (1.0 - a) * s + a * low;
    s = static_cast<float>(s - low);
  }
}

}  // namespace eh::audio::synth
