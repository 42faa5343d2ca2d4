/*
 * Does the arithmetic on voices and mixes: seconds to frames, placing and adding signals, fades,
 * and the last level steps. Both Stereo::Add forms go through Place, which decides for each sample
 * whether it lands, wraps or is dropped. `left` and `right` must stay equally long, because
 * frames() reads only `left` while the loops index both. Master builds on RmsDb, Peak and Scale
 * and, like the fades, changes the buffer in place.
 */
#include "engine/audio/synth_signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eh::audio::synth {

size_t Frames(double seconds) { return seconds <= 0 ? 0 : static_cast<size_t>(std::llround(seconds * kRate)); }

Stereo::Stereo(double seconds) : left(Frames(seconds), 0.0f), right(Frames(seconds), 0.0f) {}

Stereo Stereo::OfFrames(size_t frames) {
  Stereo s;
  s.Resize(frames);
  return s;
}

double Stereo::seconds() const { return static_cast<double>(frames()) / kRate; }

namespace {
// Calls `mix(i, j)` for each sample i of a signal `count` long placed at `at` [s] in a buffer of
// `n` frames: j is the buffer frame, wrapped round the buffer (a loop) or clipped to it.
template <class F>
void Place(size_t n, size_t count, double at, bool wrap, F&& mix) {
  // An empty buffer has no frame to land on, and the wrap below would take a remainder by zero.
  if (n == 0) return;
  const long long start = std::llround(at * kRate);
  for (size_t i = 0; i < count; ++i) {
    long long j = start + static_cast<long long>(i);
    if (wrap) {
      j %= static_cast<long long>(n);
      // The remainder keeps the sign of j, so a start before 0 needs one more n: with n = 100, j =
      // -30 becomes 70. A signal longer than the buffer goes round again and adds onto itself.
      if (j < 0) j += static_cast<long long>(n);
    } else if (j < 0) {
      continue;
    } else if (j >= static_cast<long long>(n)) {
      break;
    }
    mix(i, static_cast<size_t>(j));
  }
}
}  // namespace

void Stereo::Add(const Mono& voice, double at, float gain, float pan, bool wrap) {
  // Maps pan from -1..1 to an angle of 0..pi/2. The factor sqrt(2) below makes the centre exactly
  // `gain` on both sides; a hard pan gives about 1.41 times `gain` on one side and nothing on the
  // other.
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * std::numbers::pi_v<float>;
  const float gl = gain * std::cos(angle) * std::numbers::sqrt2_v<float>;
  const float gr = gain * std::sin(angle) * std::numbers::sqrt2_v<float>;
  Place(frames(), voice.size(), at, wrap, [&](size_t i, size_t j) {
    left[j] += voice[i] * gl;
    right[j] += voice[i] * gr;
  });
}

void Stereo::Add(const Stereo& other, double at, float gain, bool wrap) {
  Place(frames(), other.frames(), at, wrap, [&](size_t i, size_t j) {
    left[j] += other.left[i] * gain;
    right[j] += other.right[i] * gain;
  });
}

void Stereo::Scale(float gain) {
  for (float& s : left) s *= gain;
  for (float& s : right) s *= gain;
}

// The qualified name is needed because the member Peak hides the free function.
float Stereo::Peak() const { return std::max(synth::Peak(left), synth::Peak(right)); }

void Stereo::Resize(size_t n) {
  left.resize(n, 0.0f);
  right.resize(n, 0.0f);
}

void AddInto(Mono& dst, const Mono& src, size_t at, float gain) {
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

void Multiply(Mono& signal, const Mono& by) {
  const size_t n = std::min(signal.size(), by.size());
  signal.resize(n);
  for (size_t i = 0; i < n; ++i) signal[i] *= by[i];
}

void Scale(Mono& signal, float gain) {
  for (float& s : signal) s *= gain;
}

float Peak(const Mono& signal) {
  float peak = 0;
  for (float s : signal) peak = std::max(peak, std::abs(s));
  return peak;
}

void FadeIn(Stereo& buffer, double seconds) {
  const size_t n = std::min(buffer.frames(), Frames(seconds));
  for (size_t i = 0; i < n; ++i) {
    // The ramp starts at 0 and reaches 1 only on the frame after the fade: n = 4 gives 0, 0.25,
    // 0.5, 0.75. With n = 0 the loop does not run, so there is no division by zero.
    const float g = static_cast<float>(i) / static_cast<float>(n);
    buffer.left[i] *= g;
    buffer.right[i] *= g;
  }
}

void FadeOut(Stereo& buffer, double seconds) {
  const size_t total = buffer.frames();
  const size_t n = std::min(total, Frames(seconds));
  for (size_t i = 0; i < n; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(n);
    buffer.left[total - 1 - i] *= g;
    buffer.right[total - 1 - i] *= g;
  }
}

void TrimTail(Stereo& buffer, float thresholdDb, double fadeSeconds) {
  // The threshold is measured from the buffer's own peak: a peak of 0.5 at -66 dB gives about
  // 0.00025. The 1e-9 floor keeps it above 0, so the strict comparison below also trims pure
  // silence.
  const float threshold = DbToGain(thresholdDb) * std::max(buffer.Peak(), 1e-9f);
  size_t end = buffer.frames();
  while (end > 0 && std::abs(buffer.left[end - 1]) < threshold && std::abs(buffer.right[end - 1]) < threshold) --end;
  // Leaves up to 88 frames after the last loud one. The default fade is 441 frames long, so it
  // also reaches back into audible sound.
  buffer.Resize(std::min(buffer.frames(), end + Frames(0.002)));
  FadeOut(buffer, fadeSeconds);
}

float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

float RmsDb(const Stereo& buffer, size_t from, size_t count) {
  // A window running past the end is cut, and the mean is taken over the frames really read. A
  // full-scale sine on both channels reads about -3 dB.
  const size_t end = std::min(buffer.frames(), from + count);
  double sum = 0;
  for (size_t i = from; i < end; ++i) {
    sum +=
        static_cast<double>(buffer.left[i]) * buffer.left[i] + static_cast<double>(buffer.right[i]) * buffer.right[i];
  }
  if (end <= from || sum <= 0) return -200.0f;
  return static_cast<float>(10.0 * std::log10(sum / (2.0 * static_cast<double>(end - from))));
}

void RemoveRumble(Stereo& buffer, bool loop) {
  // The coefficient comes to about 0.9964; `low` follows the slow part of the signal, and
  // subtracting it leaves the rest.
  const double a = std::exp(-2.0 * std::numbers::pi * 25.0 / kRate);
  for (std::vector<float>* channel : {&buffer.left, &buffer.right}) {
    std::vector<float>& c = *channel;
    double low = 0;
    if (loop) {
      // This pass changes only `low`, not the samples, so the real pass starts from the state the
      // end of the loop leaves behind instead of from 0.
      for (float s : c) low = (1.0 - a) * s + a * low;
    }
    for (float& s : c) {
      low = (1.0 - a) * s + a * low;
      s = static_cast<float>(s - low);
    }
  }
}

void Master(Stereo& buffer, float loudnessDb, float ceilingDb) {
  const size_t window = Frames(0.05);
  float loudest = -200.0f;
  // Windows of 2205 frames advance by 1102, so they overlap by half and a short burst is not
  // missed by being split between two.
  for (size_t at = 0; at < buffer.frames(); at += window / 2) loudest = std::max(loudest, RmsDb(buffer, at, window));
  // Silence has no level to raise, and its zero peak would be a divisor in the gain below.
  if (loudest <= -150.0f) return;
  // Example for the gain: a loudest window of -20 dB with a target of -14 asks for a factor of
  // 2.0, but a peak of 0.8 under a -1 dB ceiling allows only 1.39, so 1.39 is used.
  const float ceiling = DbToGain(ceilingDb);
  // Transients may be pushed a little into the knee, never more than 2 dB past the ceiling.
  const float gain = std::min(DbToGain(loudnessDb - loudest), 1.25f * ceiling / buffer.Peak());
  buffer.Scale(gain);

  // Soft knee: samples above the knee are bent towards the ceiling instead of passing it.
  const float knee = DbToGain(ceilingDb - 3.0f);
  const auto bend = [&](float& s) {
    const float a = std::abs(s);
    if (a <= knee) return;
    const float over = (a - knee) / (ceiling - knee);
    // tanh leaves the knee with slope 1, so the curve joins without a corner. A sample right at
    // the ceiling ends up 76% of the way from knee to ceiling.
    const float bent = knee + (ceiling - knee) * std::tanh(over);
    s = std::copysign(bent, s);
  };
  for (float& s : buffer.left) bend(s);
  for (float& s : buffer.right) bend(s);
}

}  // namespace eh::audio::synth
