/*
 * Multiplies a voice in place by a loudness curve. ApplyAdsr first resizes the voice to gate plus
 * release, while ApplyDecay and ApplyShape keep its length. The exponential parts carry a running
 * level from frame to frame, so frames must be visited in order.
 */
#include "engine/audio/synth_envelope.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eh::audio::synth {

void ApplyAdsr(Mono& voice, const Adsr& e, double gate) {
  voice.resize(Frames(gate + e.release), 0.0f);
  // At least one frame of attack makes the first sample silent, so a note does not start with a
  // jump.
  const size_t attackEnd = std::min(voice.size(), std::max<size_t>(1, Frames(e.attack)));
  const size_t gateEnd = std::min(voice.size(), Frames(gate));
  // Exponential segments as a running product: one multiply a frame instead of an exp.
  const double decayStep = std::exp(-1.0 / (std::max(e.decay, 0.0005) * kRate));
  // exp(-6.9) is about 0.001, so the level is down 60 dB when the release time is over.
  const double releaseStep = std::exp(-6.9 / (std::max(e.release, 0.0005) * kRate));
  double level = 0, above = 1.0 - e.sustain;
  size_t i = 0;
  for (; i < gateEnd; ++i) {
    if (i < attackEnd) {
      level = static_cast<double>(i) / static_cast<double>(attackEnd);
    } else {
      // With sustain 0.4 the decay starts at 0.4 + 0.6 = 1 and is near 0.62 after one time
      // constant.
      level = e.sustain + above;
      above *= decayStep;
    }
    voice[i] *= static_cast<float>(level);
  }
  // A gate shorter than the attack releases from wherever the rise got to.
  for (; i < voice.size(); ++i) {
    level *= releaseStep;
    voice[i] *= static_cast<float>(level);
  }
}

void ApplyDecay(Mono& voice, double attack, double tau) {
  const size_t rise = std::max<size_t>(1, Frames(std::max(attack, 0.0002)));
  const double step = std::exp(-1.0 / (tau * kRate));
  double level = 1.0;
  for (size_t i = 0; i < voice.size(); ++i) {
    if (i < rise) {
      voice[i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(rise));
    } else {
      // The fall starts from full level where the rise ends, so `tau` counts from there.
      voice[i] *= static_cast<float>(level);
      level *= step;
    }
  }
}

void ApplyShape(Mono& voice, std::initializer_list<std::pair<double, float>> points) {
  const std::vector<std::pair<double, float>> p(points);
  if (p.empty()) return;
  // k only moves forward, so the points must be in ascending time.
  size_t k = 0;
  for (size_t i = 0; i < voice.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    while (k + 1 < p.size() && t >= p[k + 1].first) ++k;
    float level = p[k].second;
    if (k + 1 < p.size() && t >= p[k].first) {
      const double span = p[k + 1].first - p[k].first;
      const double f = span > 0 ? (t - p[k].first) / span : 1.0;
      level = static_cast<float>(p[k].second + (p[k + 1].second - p[k].second) * f);
    } else if (t < p[0].first) {
      level = p[0].second;
    }
    voice[i] *= level;
  }
}

}  // namespace eh::audio::synth
