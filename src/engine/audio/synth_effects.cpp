/*
 * Adds room, echo and saturation to sample buffers in place. Reverb sends a mono mix of a dry copy
 * through two Room objects, one per side, whose delay lines carry state from sample to sample.
 * PingPong also reads a dry copy, so its echoes are not echoed again. Saturate treats each sample
 * on its own.
 */
#include "engine/audio/synth_effects.h"

#include <array>
#include <cmath>

namespace eh::audio::synth {
namespace {

// A parallel bank of damped feedback combs followed by allpasses (the classic Schroeder room).
class Room {
 public:
  // `spread` lengthens every line of one side by the same number of samples, so the two rooms
  // answer the same mono input differently and the tail sounds wide.
  Room(const RoomSettings& s, int spread) {
    static constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<int, 4> kAllpasses = {556, 441, 341, 225};
    for (size_t i = 0; i < kCombs.size(); ++i) combs_[i].line.assign(static_cast<size_t>(kCombs[i] + spread), 0.0f);
    for (size_t i = 0; i < kAllpasses.size(); ++i) {
      allpasses_[i].line.assign(static_cast<size_t>(kAllpasses[i] + spread), 0.0f);
    }
    // Sizes 0..1 map to 0.5..0.95, below 1 so that the combs die away; 0.5 gives 0.725.
    feedback_ = 0.5f + 0.45f * s.size;
    damp_ = 0.4f * s.damping;
  }

  float Process(float in) {
    float out = 0;
    for (Comb& c : combs_) {
      const float y = c.line[c.pos];
      // A lowpass inside the feedback path: highs lose more on each trip round the line than lows
      // do.
      c.store = y * (1.0f - damp_) + c.store * damp_;
      c.line[c.pos] = in + c.store * feedback_;
      if (++c.pos == c.line.size()) c.pos = 0;
      out += y;
    }
    for (Allpass& a : allpasses_) {
      const float buffered = a.line[a.pos];
      a.line[a.pos] = out + buffered * 0.5f;
      if (++a.pos == a.line.size()) a.pos = 0;
      out = buffered - out;
    }
    return out;
  }

 private:
  struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float store = 0;
  };
  struct Allpass {
    std::vector<float> line;
    size_t pos = 0;
  };
  std::array<Comb, 8> combs_;
  std::array<Allpass, 4> allpasses_;
  float feedback_ = 0.84f;
  float damp_ = 0.2f;
};

}  // namespace

void Reverb(Stereo& buffer, const RoomSettings& s, double tailSeconds, bool loop) {
  if (!loop) buffer.Resize(buffer.frames() + Frames(tailSeconds));
  const size_t n = buffer.frames();
  if (n == 0) return;
  Room left(s, 0), right(s, 23);
  const size_t predelay = Frames(s.predelay);
  const float wet = s.wet * 0.12f;  // the comb bank sums eight lines at near unity
  const Stereo dry = buffer;
  // The first pass of a loop only fills the delay lines; its output is dropped, and the second
  // starts with the end's tail already ringing.
  const int passes = loop ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      // The reverb hears the dry signal `predelay` late; in a loop that reaches round the end.
      float inL = 0, inR = 0;
      if (i >= predelay) {
        inL = dry.left[i - predelay];
        inR = dry.right[i - predelay];
      } else if (loop) {
        // With n = 1000 and a predelay of 400, frame 0 hears dry frame 600.
        inL = dry.left[n + i - predelay];
        inR = dry.right[n + i - predelay];
      }
      const float mono = 0.5f * (inL + inR);
      const float l = left.Process(mono);
      const float r = right.Process(mono);
      if (pass == passes - 1) {
        buffer.left[i] = dry.left[i] + wet * l;
        buffer.right[i] = dry.right[i] + wet * r;
      }
    }
  }
}

void PingPong(Stereo& buffer, double delay, float feedback, float mix, bool loop) {
  const size_t n = buffer.frames();
  const size_t d = Frames(delay);
  if (n == 0 || d == 0) return;
  const Stereo dry = buffer;
  float gain = mix;
  // Stops once a repeat is too faint to matter, after 11 at most: mix 0.5 and feedback 0.5 give 8,
  // the last at about 0.0039.
  for (int tap = 1; tap < 12 && gain > 0.003f; ++tap, gain *= feedback) {
    const bool toRight = tap % 2 == 1;
    for (size_t i = 0; i < n; ++i) {
      size_t j = i + d * static_cast<size_t>(tap);
      if (j >= n) {
        // j grows with i, so the rest of this repeat lies past the end too.
        if (!loop) break;
        j %= n;
      }
      const float mono = 0.5f * (dry.left[i] + dry.right[i]);
      (toRight ? buffer.right : buffer.left)[j] += gain * mono;
    }
  }
}

void Saturate(Mono& voice, float drive) {
  // Scales an input of 1 back to 1. The drive must not be 0, as tanh(0) is 0.
  const float norm = 1.0f / std::tanh(drive);
  for (float& s : voice) s = std::tanh(drive * s) * norm;
}

}  // namespace eh::audio::synth
