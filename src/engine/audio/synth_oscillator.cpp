/*
 * Generates the raw signals of the synthesizer: control curves, oscillators, FM, stacked saws and
 * noise. A Curve is a closure holding its own settings, and the oscillators call it with the
 * running time, so curves can be nested, as Vibrato does with its base and Supersaw with its
 * pitch. Phases are counted in turns from 0 to 1 and advanced by frequency over kRate. Randomness
 * comes from a Dice local to each call, so the seed settles it.
 */
#include "engine/audio/synth_oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eh::audio::synth {
namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// Band-limiting correction around a step of the naive waveform (t: phase, dt: phase step).
double PolyBlep(double t, double dt) {
  // Only the frames next to the step are corrected: the result climbs from 0 to 1 just before it
  // and from -1 to 0 just after it. Callers subtract it for a drop and add it for a rise. A `dt`
  // of 0 enters neither branch, so nothing is divided by zero.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

// Each call moves the state on, so the order of draws is part of a sound: one extra draw changes
// all that follow.
uint32_t Dice::Next() {
  // xorshift32: plenty for noise and humanising, and the same on every machine.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

Curve Constant(double value) {
  return [value](double) { return value; };
}

Curve Glide(double from, double to, double seconds) {
  // The path is even in ratio, not in hertz: from 160 to 48 the halfway point is about 87.6 Hz,
  // not 104.
  const double ratio = std::log(to / from);
  return [=](double t) {
    if (t >= seconds || seconds <= 0) return to;
    return from * std::exp(ratio * t / seconds);
  };
}

Curve Ramp(double from, double to, double seconds) {
  return [=](double t) {
    if (t >= seconds || seconds <= 0) return to;
    return from + (to - from) * t / seconds;
  };
}

Curve Steps(std::vector<std::pair<double, double>> points) {
  return [points = std::move(points)](double t) {
    double value = points.empty() ? 0.0 : points.front().second;
    // The scan runs to the end and the last match wins, so points must be listed in time order.
    // Before the first point its value already holds; an empty list gives 0.
    for (const auto& [at, v] : points) {
      if (t >= at) value = v;
    }
    return value;
  };
}

Curve Vibrato(Curve base, double rateHz, double cents, double delay) {
  return [=](double t) {
    const double depth = delay > 0 ? std::clamp(t / delay, 0.0, 1.0) : 1.0;
    // The swing multiplies the pitch, so it is equally wide on low and high notes: 10 cents is a
    // factor of about 1.0058 either way.
    return base(t) * std::pow(2.0, depth * cents / 1200.0 * std::sin(kTau * rateHz * t));
  };
}

Mono Oscillator(Wave wave, const Curve& hz, double seconds, double phase, double pulseWidth) {
  Mono out(Frames(seconds));
  const double width = std::clamp(pulseWidth, 0.05, 0.95);
  // Keeps the fractional part, so a negative start works too: -0.25 becomes 0.75.
  double p = phase - std::floor(phase);
  double dt = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    // Pitch curves are smooth: reading them every 8 frames (0.2 ms) is inaudible and cheap.
    if (i % 8 == 0) dt = std::clamp(hz(static_cast<double>(i) / kRate) / kRate, 0.0, 0.5);
    double v = 0;
    switch (wave) {
      case Wave::Sine:
        v = std::sin(kTau * p);
        break;
      case Wave::Triangle:
        v = 4.0 * std::abs(p - 0.5) - 1.0;
        break;
      case Wave::Saw:
        v = 2.0 * p - 1.0 - PolyBlep(p, dt);
        break;
      case Wave::Square: {
        // q is the phase shifted to wrap where p reaches `width`, which puts the falling edge at q
        // = 0 for its correction. With a width of 0.25, p = 0.25 gives q = 1, wrapped to 0.
        double q = p + (1.0 - width);
        if (q >= 1.0) q -= 1.0;
        v = (p < width ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(q, dt);
        v -= 2.0 * width - 1.0;  // no DC for narrow pulses
        break;
      }
    }
    out[i] = static_cast<float>(v);
    p += dt;
    if (p >= 1.0) p -= 1.0;  // dt is at most 0.5, so one wrap is enough
  }
  return out;
}

Mono Fm(const Curve& hz, double ratio, const Curve& index, double seconds) {
  Mono out(Frames(seconds));
  double carrier = 0, modulator = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = hz(t);
    out[i] = static_cast<float>(std::sin(kTau * carrier + index(t) * std::sin(kTau * modulator)));
    // Phases are accumulated rather than computed as frequency times time, so a moving pitch
    // causes no jumps. Dropping whole turns below leaves the sines unchanged and keeps precision
    // on long voices.
    carrier += f / kRate;
    modulator += f * ratio / kRate;
    carrier -= std::floor(carrier);
    modulator -= std::floor(modulator);
  }
  return out;
}

Mono Supersaw(const Curve& hz, int voices, double detuneCents, double seconds, uint32_t seed) {
  Dice dice(seed);
  Mono out(Frames(seconds), 0.0f);
  const int n = std::max(voices, 1);
  for (int v = 0; v < n; ++v) {
    // Three voices over 14 cents get -7, 0 and 7. A single voice stays centred, which also avoids
    // dividing by n - 1 = 0.
    const double spread = n == 1 ? 0.0 : (static_cast<double>(v) / (n - 1) - 0.5) * detuneCents;
    const double factor = std::pow(2.0, spread / 1200.0);
    const Mono saw = Oscillator(
        Wave::Saw, [&](double t) { return hz(t) * factor; }, seconds, dice.Unit());
    // Voices with random start phases add up roughly by power, so 1/sqrt(n) keeps the level about
    // even for different counts.
    AddInto(out, saw, 0, 1.0f / std::sqrt(static_cast<float>(n)));
  }
  return out;
}

Mono WhiteNoise(double seconds, uint32_t seed) {
  Dice dice(seed);
  Mono out(Frames(seconds));
  for (float& s : out) s = static_cast<float>(dice.Range(-1.0, 1.0));
  return out;
}

Mono PinkNoise(double seconds, uint32_t seed) {
  // Three leaky integrators of white noise summed (a well-known economical pink filter).
  Dice dice(seed);
  Mono out(Frames(seconds));
  double b0 = 0, b1 = 0, b2 = 0;
  for (float& s : out) {
    const double w = dice.Range(-1.0, 1.0);
    // The three integrators forget at different speeds; the slowest, 0.99765, holds the lowest
    // frequencies.
    b0 = 0.99765 * b0 + w * 0.0990460;
    b1 = 0.96300 * b1 + w * 0.2965164;
    b2 = 0.57000 * b2 + w * 1.0526913;
    s = static_cast<float>((b0 + b1 + b2 + w * 0.1848) * 0.25);
  }
  return out;
}

Mono Crackle(double seconds, double perSecond, uint32_t seed) {
  Dice dice(seed);
  Mono out(Frames(seconds), 0.0f);
  const double chance = perSecond / kRate;
  for (size_t i = 0; i < out.size(); ++i) {
    if (dice.Unit() >= chance) continue;
    // A click is a few samples of decaying noise, so it is a pop rather than a single spike.
    const double height = 0.3 + 0.7 * dice.Unit();
    // Lengths run from 8 to 47 frames, about 0.2 to 1.1 ms. Clicks are added, so they may overlap,
    // and one near the end is cut off.
    const size_t length = 8 + dice.Next() % 40;
    for (size_t k = 0; k < length && i + k < out.size(); ++k) {
      const double decay = std::exp(-5.0 * static_cast<double>(k) / static_cast<double>(length));
      out[i + k] += static_cast<float>(height * decay * dice.Range(-1.0, 1.0));
    }
  }
  return out;
}

}  // namespace eh::audio::synth
