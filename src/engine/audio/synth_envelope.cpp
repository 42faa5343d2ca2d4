#include "engine/audio/synth_envelope.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eh::audio::synth {

void ApplyAdsr(Mono& voice, const Adsr& e, double gate) {
  voice.resize(Frames(gate + e.release), 0.0f);
  const double attack = std::max(e.attack, 0.0005);
  const double decay = std::max(e.decay, 0.0005);
  double levelAtRelease = 0;
  for (size_t i = 0; i < voice.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double level;
    if (t < gate) {
      if (t < attack) {
        level = t / attack;
      } else {
        level = e.sustain + (1.0 - e.sustain) * std::exp(-(t - attack) / decay);
      }
      // A gate shorter than the attack releases from wherever the rise got to.
      levelAtRelease = level;
    } else {
      const double r = std::max(e.release, 0.0005);
      level = levelAtRelease * std::exp(-6.9 * (t - gate) / r);
    }
    voice[i] *= static_cast<float>(level);
  }
}

void ApplyDecay(Mono& voice, double attack, double tau) {
  const double a = std::max(attack, 0.0002);
  for (size_t i = 0; i < voice.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double level = t < a ? t / a : std::exp(-(t - a) / tau);
    voice[i] *= static_cast<float>(level);
  }
}

void ApplyShape(Mono& voice, std::initializer_list<std::pair<double, float>> points) {
  const std::vector<std::pair<double, float>> p(points);
  if (p.empty()) return;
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
