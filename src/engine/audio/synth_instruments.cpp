/*
 * Builds complete mono voices by layering oscillators, noise, filters and envelopes. The usual
 * path is to make a source, filter it, shape its level, then mix further layers in with AddInto.
 * Nothing is kept here between calls: noise seeds come from the caller, a constant or the pitch,
 * so the same arguments draw the same noise. Voices that take a `gate` render longer than it by
 * the last value of their ApplyAdsr settings, which leaves room for the note to fade after it is
 * let go.
 */
#include "engine/audio/synth_instruments.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/synth_effects.h"
#include "engine/audio/synth_envelope.h"
#include "engine/audio/synth_filter.h"

namespace eh::audio::synth {
namespace {
constexpr double kTau = 2.0 * std::numbers::pi;
}

Mono Modal(double hz, const std::vector<Partial>& partials, double seconds, double attack) {
  Mono out(Frames(seconds), 0.0f);
  for (const Partial& p : partials) {
    const double f = hz * p.ratio;
    // The limit is 19845 Hz, just below half of kRate. A marimba at 2100 Hz loses its 9.9 partial
    // (20790 Hz) and keeps the other two.
    if (f >= kRate * 0.45) continue;  // above the band: it would alias
    // A decaying sine as a phasor turned and shrunk each frame: no sin() per sample.
    const double fall = std::exp(-1.0 / (p.decay * kRate));
    // One multiplication by (c, s) turns the phasor by a frame's angle and shrinks it by `fall`.
    // With a decay of 0.42 the amplitude is down to 1/e after 18522 frames.
    const double c = fall * std::cos(kTau * f / kRate), s = fall * std::sin(kTau * f / kRate);
    double re = p.amp, im = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
      out[i] += static_cast<float>(im);
      // The new real part waits in nextRe because the next line still needs the old one.
      const double nextRe = re * c - im * s;
      im = re * s + im * c;
      re = nextRe;
      // A squared length of 1e-10 is an amplitude of 1e-5, about -100 dB, so the rest of this
      // partial can be dropped. Testing once in 256 frames keeps the check cheap.
      if (i % 256 == 0 && re * re + im * im < 1e-10) break;
    }
  }
  ApplyDecay(out, attack, 1e9);  // only the soft rise: each mode carries its own decay
  return out;
}

Mono Pluck(double hz, double seconds, float brightness, uint32_t seed) {
  Mono out(Frames(seconds));
  const size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(kRate / hz)));
  // The extra millisecond makes sure that rounding cannot leave fewer than `period` frames; the
  // resize then cuts the line to exactly one period, whose length sets the pitch (441 Hz gives 100
  // frames).
  Mono line = WhiteNoise(static_cast<double>(period) / kRate + 0.001, seed);
  line.resize(period);
  OnePoleLowpass(line, 800.0 + 9000.0 * brightness);
  // Each pass averages neighbours (the string's losses); brighter strings average less.
  const float keep = 0.5f + 0.3f * std::clamp(brightness, 0.0f, 1.0f);
  size_t pos = 0;
  float previous = 0;
  for (float& s : out) {
    const float current = line[pos];
    s = current;
    // The two weights add up to 1 and the factor 0.996 is below 1, so the string must lose energy
    // on each pass. `previous` is the sample as read, not the averaged one, and carries over the
    // wrap, so the ring is filtered as one continuous stream.
    line[pos] = 0.996f * (keep * current + (1.0f - keep) * previous);
    previous = current;
    if (++pos == period) pos = 0;
  }
  ApplyDecay(out, 0.0008, seconds * 0.6);
  return out;
}

Mono Kick(double seconds, double fromHz, double toHz, float punch) {
  Mono body = Oscillator(Wave::Sine, Glide(fromHz, toHz, 0.09), seconds);
  ApplyDecay(body, 0.001, seconds * 0.35);
  Mono click = WhiteNoise(0.012, 77);
  Filter(click, FilterMode::Bandpass, 3200.0, 0.9);
  ApplyDecay(click, 0.0005, 0.003);
  // Both layers are mixed before Saturate, so the click and the body are driven together as one
  // sound.
  AddInto(body, click, 0, punch * 0.5f);
  Saturate(body, 1.6f);
  return body;
}

Mono Snare(double seconds, uint32_t seed) {
  Mono tone = Oscillator(Wave::Triangle, Glide(240.0, 180.0, 0.05), seconds);
  ApplyDecay(tone, 0.001, 0.045);
  Mono noise = WhiteNoise(seconds, seed);
  Filter(noise, FilterMode::Bandpass, 4200.0, 0.6);
  // This decay grows with `seconds` while the tone's is fixed, so a longer snare lengthens only
  // the rattle.
  ApplyDecay(noise, 0.001, seconds * 0.3);
  AddInto(noise, tone, 0, 0.8f);
  return noise;
}

Mono Clap(uint32_t seed) {
  Mono noise = WhiteNoise(0.3, seed);
  Filter(noise, FilterMode::Bandpass, 1500.0, 1.2);
  // Three quick slaps and a tail: the smear of several hands.
  Mono shape(noise.size(), 0.0f);
  for (double at : {0.0, 0.011, 0.023}) {
    for (size_t i = Frames(at); i < shape.size(); ++i) {
      const double t = static_cast<double>(i) / kRate - at;
      // Taking the larger value instead of a sum lets a new slap take over from the fading one.
      // The first two slaps fall with 6 ms and the last with 70 ms: when the second starts at 11
      // ms, the first is down to exp(-11/6), about 0.16.
      shape[i] = std::max(shape[i], static_cast<float>(std::exp(-t / (at < 0.02 ? 0.006 : 0.07))));
    }
  }
  Multiply(noise, shape);
  return noise;
}

Mono HiHat(double seconds, uint32_t seed) {
  Mono noise = WhiteNoise(seconds, seed);
  // Square partials at inharmonic ratios give the metallic edge plain noise lacks.
  for (double f : {317.0, 452.0, 583.0, 721.0, 869.0, 1034.0}) {
    // The squares run from 1997 to 6514 Hz, below the highpass that follows, so it is mostly their
    // overtones that remain.
    AddInto(noise, Oscillator(Wave::Square, Constant(f * 6.3), seconds), 0, 0.12f);
  }
  Filter(noise, FilterMode::Highpass, 7000.0, 0.7);
  ApplyDecay(noise, 0.0008, seconds < 0.1 ? 0.018 : seconds * 0.3);
  return noise;
}

Mono Shaker(double seconds, uint32_t seed) {
  Mono noise = WhiteNoise(seconds, seed);
  Filter(noise, FilterMode::Bandpass, 6500.0, 1.0);
  ApplyShape(noise, {{0.0, 0.0f}, {seconds * 0.35, 1.0f}, {seconds, 0.0f}});
  return noise;
}

Mono Tom(double hz, double seconds) {
  Mono body = Oscillator(Wave::Sine, Glide(hz * 1.6, hz, 0.06), seconds);
  ApplyDecay(body, 0.001, seconds * 0.3);
  // The pitch cut to whole hertz is the seed, so a tom of a given pitch repeats its skin noise.
  Mono skin = WhiteNoise(0.05, static_cast<uint32_t>(hz));
  Filter(skin, FilterMode::Bandpass, hz * 4, 1.0);
  ApplyDecay(skin, 0.0005, 0.01);
  AddInto(body, skin, 0, 0.3f);
  return body;
}

Mono Whoosh(double seconds, double fromHz, double toHz, uint32_t seed) {
  Mono noise = PinkNoise(seconds, seed);
  // Glide works on the ratio of its ends, so both `fromHz` and `toHz` must be above 0.
  Filter(noise, FilterMode::Bandpass, Glide(fromHz, toHz, seconds), 1.4);
  ApplyShape(noise, {{0.0, 0.0f}, {seconds * 0.7, 1.0f}, {seconds, 0.0f}});
  return noise;
}

// Velocity scales the upper modes and the mallet, then the whole sum, so those parts follow its
// square. At 0.5 the fundamental is halved but the 3.99 mode drops to a quarter, which makes soft
// notes darker too.
Mono Marimba(double hz, float velocity) {
  // A tuned bar: the fundamental, its fourth harmonic (the tuning of real bars) and a tenth.
  Mono out = Modal(hz, {{1.0, 1.0f, 0.42}, {3.99, 0.35f * velocity, 0.09}, {9.9, 0.12f * velocity, 0.025}}, 1.3);
  Mono mallet = WhiteNoise(0.01, static_cast<uint32_t>(hz * 10));
  // The cap takes over from 1800 Hz up and keeps the band below half of kRate for high notes.
  Filter(mallet, FilterMode::Bandpass, std::min(hz * 5, 9000.0), 1.0);
  ApplyDecay(mallet, 0.0003, 0.002);
  AddInto(out, mallet, 0, 0.15f * velocity);
  Scale(out, velocity);
  return out;
}

// Decays are shares of `seconds`, shorter for higher partials, so the balance holds at each
// length: 1.5 s gives 0.675 for the fundamental and 0.09 for the top.
Mono Bell(double hz, float velocity, double seconds) {
  Mono out = Modal(hz,
                   {{1.0, 1.0f, seconds * 0.45},
                    {2.0, 0.6f, seconds * 0.3},
                    {2.76, 0.45f, seconds * 0.22},
                    {5.40, 0.25f, seconds * 0.12},
                    {8.93, 0.12f, seconds * 0.06}},
                   seconds, 0.001);
  Scale(out, velocity);
  return out;
}

Mono SoftPad(double hz, double gate, uint32_t seed) {
  const double length = gate + 1.2;
  Mono out = Supersaw(Vibrato(Constant(hz), 0.3, 6), 3, 14, length, seed);
  AddInto(out, Oscillator(Wave::Sine, Constant(hz * 0.5), length), 0, 0.5f);
  // The cutoff sways between 1.4 and 3 times `hz` about every 9 seconds; a 220 Hz note moves from
  // 308 to 660 Hz.
  Filter(
      out, FilterMode::Lowpass, [hz](double t) { return hz * (2.2 + 0.8 * std::sin(0.7 * t)); }, 0.6);
  ApplyAdsr(out, {0.5, 1.0, 0.7f, 1.2}, gate);
  return out;
}

Mono WarmBass(double hz, double gate, float velocity) {
  const double length = gate + 0.08;
  Mono out = Oscillator(Wave::Sine, Constant(hz), length);
  Mono edge = Oscillator(Wave::Saw, Constant(hz), length);
  Filter(edge, FilterMode::Lowpass, Glide(hz * 8, hz * 2.5, 0.12), 0.8);
  AddInto(out, edge, 0, 0.45f);
  // Saturating before the envelope and velocity keeps the drive the same through the note and at
  // each loudness.
  Saturate(out, 1.3f);
  ApplyAdsr(out, {0.004, 0.25, 0.6f, 0.08}, gate);
  Scale(out, velocity);
  return out;
}

// Velocity also sets where the FM index ends: 3.0 at velocity 1, 1.7 at 0.5. The added 0.4 keeps
// that end above 0, as Glide needs, even at velocity 0.
Mono Brass(double hz, double gate, float velocity) {
  const double length = gate + 0.15;
  // The brightness follows the breath: FM index swells in with the attack, a hint of vibrato.
  Mono out = Fm(Vibrato(Constant(hz), 5.2, 9, 0.25), 1.0, Glide(0.6, 2.6 * velocity + 0.4, 0.07), length);
  Mono body = Supersaw(Constant(hz), 3, 9, length, static_cast<uint32_t>(hz));
  Filter(body, FilterMode::Lowpass, Glide(hz * 1.5, hz * 5.0, 0.08), 0.9);
  AddInto(out, body, 0, 0.5f);
  ApplyAdsr(out, {0.03, 0.3, 0.75f, 0.15}, gate);
  Scale(out, velocity);
  return out;
}

Mono Strings(double hz, double gate, float velocity, uint32_t seed) {
  const double length = gate + 0.3;
  Mono out = Supersaw(Vibrato(Constant(hz), 5.5, 10, 0.2), 3, 12, length, seed);
  // The fixed 1200 Hz opens low notes more than high ones: 100 Hz gets a cutoff of 1600 Hz, 1000
  // Hz gets 5200 Hz.
  Filter(out, FilterMode::Lowpass, hz * 4.0 + 1200.0, 0.7);
  OnePoleHighpass(out, 120.0);
  ApplyAdsr(out, {0.06, 0.4, 0.8f, 0.3}, gate);
  Scale(out, velocity);
  return out;
}

}  // namespace eh::audio::synth
