// Sounds of the base and of the game's big moments: deliveries, buildings, waves, levels.
#include <cmath>
#include <vector>

#include "engine/audio/synth_envelope.h"
#include "engine/audio/synth_instruments.h"
#include "game/ambience/game_sounds.h"

namespace eh::game::sounds {

using namespace audio::synth;

namespace {

// A rolled chord or run: `notes` (MIDI) one after the other `spacing` seconds apart.
void Run(Stereo& out, const std::vector<int>& notes, double at, double spacing, float gain,
         Mono (*voice)(double hz, float velocity)) {
  for (size_t i = 0; i < notes.size(); ++i) {
    const float pan =
        notes.size() > 1 ? -0.4f + 0.8f * static_cast<float>(i) / static_cast<float>(notes.size() - 1) : 0;
    out.Add(voice(NoteHz(notes[i]), 0.9f), at + spacing * static_cast<double>(i), gain, pan);
  }
}

Mono BellVoice(double hz, float velocity) { return Bell(hz, velocity, 1.4); }

Mono PluckVoice(double hz, float velocity) {
  Mono v = Pluck(hz, 1.2, 0.7f, static_cast<uint32_t>(hz));
  Scale(v, velocity);
  return v;
}

// A held brass note for the fanfares.
void Horn(Stereo& out, int midi, double at, double gate, float gain, float pan = 0) {
  out.Add(Brass(NoteHz(midi), gate, 0.9f), at, gain, pan);
}

Mono Shimmer(double seconds, uint32_t seed) {
  Mono s = WhiteNoise(seconds, seed);
  Filter(s, FilterMode::Highpass, 8000);
  ApplyShape(s, {{0.0, 0.0f}, {seconds * 0.2, 1.0f}, {seconds, 0.0f}});
  return s;
}

}  // namespace

Sound DeliveryLoop() {
  // One soft pop per item launched (an item leaves every 0.1 s), stepping up a little run so a
  // long delivery feels like counting up rather than a ticking clock.
  const double length = 0.4;
  Stereo out(length);
  const int notes[] = {79, 81, 83, 84};
  for (int i = 0; i < 4; ++i) {
    const double hz = NoteHz(notes[i]);
    Mono pop = Oscillator(Wave::Sine, Glide(hz * 0.7, hz, 0.018), 0.12);
    ApplyDecay(pop, 0.0015, 0.028);
    Mono air = Filtered(WhiteNoise(0.05, 130 + static_cast<uint32_t>(i)), FilterMode::Bandpass, 3500, 1.0);
    ApplyDecay(air, 0.001, 0.008);
    AddInto(pop, air, 0, 0.15f);
    out.Add(pop, 0.1 * i, 0.8f, i % 2 ? 0.15f : -0.15f, true);
  }
  return {out, kQuiet, {0.25f, 0.6f, 0.1f, 0.005}, true};
}

Sound Storage() {
  // Something set down in a crate: a hollow wooden thunk with a soft pop.
  Stereo out(0.3);
  out.Add(Modal(190, {{1.0, 1.0f, 0.06}, {2.6, 0.45f, 0.03}, {4.4, 0.2f, 0.015}}, 0.25), 0, 0.9f);
  out.Add(Struck(Oscillator(Wave::Sine, Glide(500, 800, 0.03), 0.08), 0.002, 0.02), 0.005, 0.3f);
  return {out, kSmall, {0.3f, 0.6f, 0.1f, 0.005}};
}

Sound Production() {
  // A workshop finishing a piece: a mechanical ka-chunk, then a small bright "ding".
  Stereo out(0.8);
  out.Add(Modal(620, {{1.0, 1.0f, 0.03}, {1.9, 0.6f, 0.02}, {3.1, 0.3f, 0.012}}, 0.12), 0, 0.6f);
  out.Add(Struck(Oscillator(Wave::Sine, Glide(150, 80, 0.04), 0.15), 0.001, 0.04), 0.09, 0.8f);
  out.Add(Struck(Filtered(WhiteNoise(0.05, 141), FilterMode::Bandpass, 1800, 1.0), 0.0005, 0.01), 0.09, 0.5f);
  out.Add(Bell(NoteHz(88), 0.8f, 0.7), 0.2, 0.3f, 0.2f);
  return {out, kSmall, {0.4f, 0.5f, 0.14f, 0.01}};
}

Sound ChestOpen() {
  // The lid creaks up, knocks open, and the treasure inside glitters.
  Stereo out(1.5);
  Mono creak = Oscillator(Wave::Saw, Vibrato(Glide(95, 140, 0.28), 31, 80), 0.3);
  Filter(creak, FilterMode::Bandpass, 900, 3.5);
  ApplyShape(creak, {{0.0, 0.0f}, {0.05, 1.0f}, {0.25, 0.8f}, {0.3, 0.0f}});
  out.Add(creak, 0, 0.5f);
  out.Add(Modal(210, {{1.0, 1.0f, 0.07}, {2.5, 0.4f, 0.035}}, 0.25), 0.28, 0.8f);
  Run(out, {79, 84, 88, 91, 96}, 0.33, 0.06, 0.35f, BellVoice);
  out.Add(Shimmer(0.8, 151), 0.33, 0.12f);
  return {out, kMedium, {0.55f, 0.4f, 0.2f, 0.015}};
}

Sound BuildingBuilt() {
  // It stands: a solid thump and two hammer knocks, then a bright rising arpeggio.
  Stereo out(1.6);
  out.Add(Kick(0.5, 130, 50, 0.7f), 0, 0.8f);
  out.Add(Modal(330, {{1.0, 1.0f, 0.05}, {2.3, 0.5f, 0.03}}, 0.2), 0.0, 0.5f, -0.2f);
  out.Add(Modal(370, {{1.0, 1.0f, 0.05}, {2.3, 0.5f, 0.03}}, 0.2), 0.09, 0.45f, 0.2f);
  Run(out, {72, 76, 79, 84}, 0.14, 0.07, 0.4f, Marimba);
  out.Add(Bell(NoteHz(96), 0.7f, 1.2), 0.38, 0.2f);
  out.Add(Shimmer(0.7, 161), 0.36, 0.1f);
  return {out, kBig, {0.55f, 0.4f, 0.2f, 0.015}};
}

Sound BuildingUpgraded() {
  // Better than before: a rising whoosh that lands on a ringing major chord with sparkle.
  Stereo out(1.7);
  out.Add(Whoosh(0.35, 400, 4500, 171), 0, 0.5f);
  Run(out, {79, 83, 86, 91}, 0.3, 0.03, 0.35f, BellVoice);
  Run(out, {67, 74}, 0.3, 0.0, 0.3f, PluckVoice);
  out.Add(Kick(0.4, 120, 55, 0.3f), 0.3, 0.4f);
  out.Add(Shimmer(0.9, 172), 0.3, 0.14f);
  return {out, kBig, {0.6f, 0.4f, 0.22f, 0.015}};
}

Sound WaveStarted() {
  // The alarm: two drum strikes, then a war horn on D with its fifth swelling in over a rumble.
  Stereo out(2.0);
  out.Add(Tom(73, 0.7), 0.0, 0.8f, -0.2f);
  out.Add(Tom(62, 0.8), 0.2, 0.9f, 0.2f);
  Horn(out, 50, 0.38, 0.9, 0.6f, -0.1f);
  Horn(out, 57, 0.42, 0.86, 0.45f, 0.1f);
  Horn(out, 38, 0.38, 0.9, 0.35f);
  Mono rumble = Filtered(PinkNoise(1.4, 181), FilterMode::Lowpass, 180);
  ApplyShape(rumble, {{0.0, 0.0f}, {0.5, 1.0f}, {1.4, 0.0f}});
  out.Add(rumble, 0.3, 0.7f);
  return {out, kBig, {0.7f, 0.5f, 0.22f, 0.02}};
}

Sound WaveComplete() {
  // Victory: a quick brass call up C-E-G that lands on a held C major chord, bells on top.
  Stereo out(2.6);
  Horn(out, 60, 0.0, 0.1, 0.5f);
  Horn(out, 64, 0.12, 0.1, 0.5f);
  Horn(out, 67, 0.24, 0.1, 0.5f);
  for (int midi : {60, 64, 67, 72}) Horn(out, midi, 0.36, 0.9, 0.32f, (midi - 66) / 12.0f);
  out.Add(Kick(0.5, 120, 50, 0.4f), 0.36, 0.6f);
  out.Add(HiHat(1.2, 191), 0.36, 0.25f);
  Run(out, {84, 88, 91, 96}, 0.4, 0.08, 0.25f, BellVoice);
  return {out, kBig, {0.7f, 0.4f, 0.22f, 0.02}};
}

Sound WaveFailed() {
  // Lost: a muted horn falling G, F#, F to a long wavering E, over a soft low drum.
  Stereo out(2.6);
  const int notes[] = {55, 54, 53};
  for (int i = 0; i < 3; ++i) {
    Mono note = Brass(NoteHz(notes[i]), 0.28, 0.8f);
    Filter(note, FilterMode::Lowpass, 1400, 0.7);
    out.Add(note, 0.32 * i, 0.6f);
  }
  Mono last = Brass(NoteHz(52), 1.0, 0.8f);
  Filter(last, FilterMode::Lowpass, Glide(1500, 500, 1.0), 0.8);
  Mono wobble = Oscillator(Wave::Sine, Constant(5.0), 1.2);
  for (size_t i = 0; i < last.size() && i < wobble.size(); ++i) last[i] *= 0.8f + 0.2f * wobble[i];
  out.Add(last, 0.96, 0.6f);
  out.Add(Tom(55, 0.9), 0.96, 0.5f);
  out.Add(Strings(NoteHz(40), 1.4, 0.6f, 192), 0.9, 0.25f);
  return {out, kBig, {0.7f, 0.5f, 0.22f, 0.02}};
}

Sound LevelComplete() {
  // The big one: a brass run up two octaves, a full held chord with strings, cymbal and bells.
  Stereo out(3.4);
  const int run[] = {60, 64, 67, 72, 76};
  for (int i = 0; i < 5; ++i) Horn(out, run[i], 0.1 * i, 0.09, 0.45f, -0.3f + 0.15f * i);
  const double chord = 0.55;
  for (int midi : {48, 60, 64, 67, 72, 79}) Horn(out, midi, chord, 1.3, 0.26f, (midi - 64) / 24.0f);
  for (int midi : {72, 76, 79}) out.Add(Strings(NoteHz(midi), 1.4, 0.7f, static_cast<uint32_t>(midi)), chord, 0.2f);
  out.Add(Kick(0.6, 120, 45, 0.5f), chord, 0.7f);
  out.Add(Tom(70, 0.5), 0.42, 0.5f, -0.3f);
  out.Add(Tom(60, 0.5), 0.48, 0.5f, 0.3f);
  out.Add(HiHat(1.8, 201), chord, 0.3f);
  Run(out, {84, 88, 91, 96, 100}, chord + 0.1, 0.09, 0.22f, BellVoice);
  out.Add(Shimmer(1.5, 202), chord, 0.12f);
  return {out, kBig, {0.8f, 0.4f, 0.25f, 0.02}};
}

Sound AreaPurchased() {
  // Paid: a handful of coins and a register-like "cha-ching". The unlock sound follows 0.45 s
  // later on the same source, so everything that matters is over by then.
  Stereo out(0.6);
  Dice dice(211);
  for (int i = 0; i < 4; ++i) {
    const double hz = NoteHz(88 + static_cast<int>(dice.Range(0, 5)));
    Mono coin = Modal(hz, {{1.0, 1.0f, 0.08}, {2.76, 0.4f, 0.04}, {5.4, 0.2f, 0.02}}, 0.25);
    out.Add(coin, 0.035 * i + dice.Range(0, 0.01), 0.3f, static_cast<float>(dice.Range(-0.5, 0.5)));
  }
  out.Add(Struck(Filtered(WhiteNoise(0.1, 212), FilterMode::Bandpass, 5000, 0.8), 0.002, 0.025), 0.15, 0.4f);
  out.Add(Bell(NoteHz(84), 0.9f, 0.5), 0.17, 0.35f, -0.15f);
  out.Add(Bell(NoteHz(91), 0.9f, 0.5), 0.17, 0.3f, 0.15f);
  return {out, kMedium, {0.4f, 0.4f, 0.15f, 0.01}};
}

Sound AreaUnlocked() {
  // A new place opens: a soft whoosh, a harp sweeping up the pentatonic scale, a warm pad.
  Stereo out(1.9);
  out.Add(Whoosh(0.45, 300, 3000, 221), 0, 0.4f);
  Run(out, {72, 74, 76, 79, 81, 84, 86, 88, 91}, 0.12, 0.035, 0.3f, PluckVoice);
  for (int midi : {60, 67, 72}) out.Add(SoftPad(NoteHz(midi), 0.6, static_cast<uint32_t>(midi)), 0.1, 0.12f);
  out.Add(Bell(NoteHz(96), 0.7f, 1.0), 0.45, 0.15f);
  out.Add(Shimmer(1.0, 222), 0.3, 0.1f);
  return {out, kMedium, {0.7f, 0.4f, 0.24f, 0.02}};
}

Sound TurretSelected() {
  // A confident UI confirm: two quick rounded blips a fifth apart.
  Stereo out(0.3);
  const auto blip = [&](int midi, double at) {
    Mono v = Oscillator(Wave::Square, Constant(NoteHz(midi)), 0.15, 0, 0.35);
    Filter(v, FilterMode::Lowpass, 3500, 0.6);
    AddInto(v, Oscillator(Wave::Sine, Constant(NoteHz(midi)), 0.15), 0, 0.6f);
    ApplyDecay(v, 0.002, 0.05);
    out.Add(v, at, 0.5f);
  };
  blip(76, 0.0);
  blip(83, 0.06);
  return {out, kSmall, {0.35f, 0.5f, 0.14f, 0.01}};
}

}  // namespace eh::game::sounds
