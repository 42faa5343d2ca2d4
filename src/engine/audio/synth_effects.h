#pragma once
// Effects applied to whole stereo buffers: a small room reverb, a tempo echo and saturation.
// Short clips get a little room so they sit in a space instead of sounding dry as test tones.
#include "engine/audio/synth_signal.h"

namespace eh::audio::synth {

struct RoomSettings {
  float size = 0.5f;       // [0..1] decay length; 0.5 a room, 0.85 a hall
  float damping = 0.5f;    // [0..1] how fast highs die in the tail
  float wet = 0.15f;       // [0..1] reverb level mixed in
  double predelay = 0.01;  // [s] gap before the reverb starts
};

// Adds a reverb tail; the buffer grows by `tailSeconds` first so the tail is not cut. With
// `loop`, the buffer is a seamless loop: the reverb runs over it twice and keeps the second
// pass, so the tail of the end rings into the start and the length stays the same.
void Reverb(Stereo& buffer, const RoomSettings& room, double tailSeconds = 0.0, bool loop = false);
// Repeats of the signal every `delay` seconds, alternating left and right, each `feedback`
// times the last. With `loop`, repeats past the end wrap to the start.
void PingPong(Stereo& buffer, double delay, float feedback, float mix, bool loop = false);
// Warm soft clipping: tanh(drive x) / tanh(drive). Adds harmonics without hard edges.
void Saturate(Mono& voice, float drive);

}  // namespace eh::audio::synth
