// Sounds of the world: gathering, the player, zombies, weapons and the campfire.
#include <cmath>

#include "engine/audio/synth_envelope.h"
#include "engine/audio/synth_instruments.h"
#include "game/ambience/game_sounds.h"

namespace eh::game::sounds {

using namespace audio::synth;

Mono Struck(Mono voice, double attack, double tau) {
  ApplyDecay(voice, attack, tau);
  return voice;
}

Mono Filtered(Mono voice, FilterMode mode, double hz, double q) {
  Filter(voice, mode, hz, q);
  return voice;
}

Sound Collect() {
  // A round "bloop" sliding up an octave: heard dozens of times a minute, so soft and short.
  Stereo out(0.16);
  out.Add(Struck(Oscillator(Wave::Sine, Glide(620, 1240, 0.05), 0.16), 0.002, 0.045), 0);
  out.Add(Struck(Oscillator(Wave::Triangle, Glide(1240, 2480, 0.05), 0.16), 0.002, 0.03), 0, 0.18f);
  return {out, kSmall, {0.3f, 0.6f, 0.12f, 0.005}};
}

Sound CollectGold() {
  // The coin: a short B5 then a ringing E6, square-edged with a bell's shimmer on top.
  Stereo out(0.5);
  const auto note = [&](double hz, double at, double gate, double tau, float gain) {
    Mono body = Oscillator(Wave::Square, Constant(hz), gate + 0.3, 0, 0.3);
    Filter(body, FilterMode::Lowpass, 5200, 0.6);
    ApplyAdsr(body, {0.001, tau, 0.0f, 0.03}, gate);
    out.Add(body, at, gain * 0.5f);
    out.Add(Bell(hz * 2, 1.0f, 0.45), at, gain * 0.22f, 0.15f);
  };
  note(987.77, 0.0, 0.07, 0.2, 0.9f);
  note(1318.51, 0.07, 0.3, 0.12, 1.0f);
  return {out, kSmall, {0.35f, 0.5f, 0.15f, 0.01}};
}

Sound PlayerHit() {
  // A punch to the body: a falling thump, a muffled smack and a short dip in pitch that reads
  // as "ouch" without being a voice.
  Stereo out(0.35);
  out.Add(Struck(Oscillator(Wave::Sine, Glide(190, 65, 0.12), 0.3), 0.001, 0.07), 0, 0.9f);
  Mono smack = WhiteNoise(0.2, 11);
  Filter(smack, FilterMode::Lowpass, Glide(3500, 600, 0.08), 0.8);
  out.Add(Struck(smack, 0.0008, 0.03), 0, 0.8f);
  // The body of the blow where a phone speaker can carry it.
  out.Add(Modal(310, {{1.0, 1.0f, 0.05}, {1.8, 0.5f, 0.03}}, 0.2), 0, 0.45f);
  Mono sting = Oscillator(Wave::Square, Glide(520, 260, 0.15), 0.2, 0, 0.4);
  Filter(sting, FilterMode::Lowpass, 2400, 0.7);
  out.Add(Struck(sting, 0.004, 0.06), 0.01, 0.22f);
  return {out, kMedium, {0.3f, 0.5f, 0.1f, 0.005}};
}

Sound Chop() {
  // An axe biting wood: a bright bite, the hollow knock of the trunk and a dull thud under it.
  Stereo out(0.3);
  out.Add(Struck(Filtered(WhiteNoise(0.03, 21), FilterMode::Bandpass, 2600, 1.2), 0.0003, 0.006), 0, 0.9f);
  out.Add(Modal(380, {{1.0, 1.0f, 0.06}, {2.31, 0.55f, 0.035}, {3.93, 0.3f, 0.02}, {5.6, 0.15f, 0.012}}, 0.25), 0,
          0.8f);
  out.Add(Struck(Oscillator(Wave::Sine, Glide(160, 90, 0.05), 0.15), 0.001, 0.035), 0, 0.6f);
  out.Add(Struck(Filtered(Crackle(0.12, 140, 22), FilterMode::Highpass, 1500), 0.001, 0.04), 0.01, 0.3f);
  return {out, kMedium, {0.3f, 0.6f, 0.1f, 0.005}};
}

Sound Mine() {
  // A pick on stone: a hard crack, a bright clink of inharmonic ringing and a crumble.
  Stereo out(0.4);
  out.Add(Struck(Filtered(WhiteNoise(0.02, 31), FilterMode::Highpass, 4000), 0.0002, 0.004), 0, 0.7f);
  out.Add(
      Modal(1650, {{1.0, 1.0f, 0.09}, {1.47, 0.6f, 0.07}, {2.09, 0.45f, 0.05}, {2.56, 0.3f, 0.035}, {3.72, 0.2f, 0.02}},
            0.35),
      0, 0.45f, 0.1f);
  Mono crumble = WhiteNoise(0.25, 32);
  Filter(crumble, FilterMode::Lowpass, 1800, 0.7);
  out.Add(Struck(crumble, 0.002, 0.05), 0.003, 0.5f);
  out.Add(Struck(Filtered(Crackle(0.2, 120, 33), FilterMode::Bandpass, 2500, 0.8), 0.001, 0.07), 0.02, 0.35f, -0.2f);
  out.Add(Struck(Oscillator(Wave::Sine, Glide(140, 80, 0.04), 0.12), 0.001, 0.03), 0, 0.5f);
  return {out, kMedium, {0.35f, 0.5f, 0.12f, 0.005}};
}

Sound ZombieHit() {
  // A meaty slap and a short grunt through a vowel-shaped filter.
  Stereo out(0.35);
  Mono slap = WhiteNoise(0.15, 41);
  Filter(slap, FilterMode::Lowpass, Glide(4000, 700, 0.05), 0.9);
  out.Add(Struck(slap, 0.0005, 0.025), 0, 0.8f);
  out.Add(Struck(Oscillator(Wave::Sine, Glide(150, 70, 0.06), 0.15), 0.001, 0.04), 0, 0.7f);
  Mono grunt = Oscillator(Wave::Saw, Vibrato(Glide(135, 95, 0.14), 23, 40), 0.2);
  Mono vowel = grunt;
  Filter(grunt, FilterMode::Bandpass, 650, 3.0);
  Filter(vowel, FilterMode::Bandpass, 1100, 4.0);
  AddInto(grunt, vowel, 0, 0.6f);
  ApplyAdsr(grunt, {0.01, 0.1, 0.4f, 0.05}, 0.12);
  out.Add(grunt, 0.015, 0.8f);
  return {out, kSmall, {0.3f, 0.6f, 0.1f, 0.005}};
}

Sound ZombieDeath() {
  // A long groan sliding down from "ah" to "oh", rough with a flutter, then the body drops.
  const double groanLength = 0.75;
  Stereo out(1.1);
  const Curve pitch = Vibrato(Glide(118, 62, groanLength), 27, 55);
  Mono source = Oscillator(Wave::Saw, pitch, groanLength);
  AddInto(source, Filtered(PinkNoise(groanLength, 51), FilterMode::Lowpass, 2000), 0, 0.25f);
  Mono first = source, second = source;
  Filter(first, FilterMode::Bandpass, Glide(750, 430, groanLength), 4.0);
  Filter(second, FilterMode::Bandpass, Glide(1150, 800, groanLength), 5.0);
  AddInto(first, second, 0, 0.7f);
  ApplyShape(first, {{0.0, 0.0f}, {0.06, 1.0f}, {0.45, 0.8f}, {groanLength, 0.0f}});
  out.Add(first, 0, 0.9f);
  out.Add(Struck(Oscillator(Wave::Sine, Glide(110, 45, 0.1), 0.35), 0.002, 0.09), 0.62, 0.9f);
  out.Add(Struck(Filtered(WhiteNoise(0.2, 52), FilterMode::Lowpass, 900), 0.002, 0.05), 0.62, 0.6f);
  return {out, kMedium, {0.45f, 0.5f, 0.15f, 0.01}};
}

Sound Freeze() {
  // Ice forming: a rising icy hiss, glassy inharmonic chimes ringing in a cluster, a crackle.
  Stereo out(0.95);
  Mono hiss = WhiteNoise(0.5, 61);
  Filter(hiss, FilterMode::Bandpass, Glide(2500, 9000, 0.4), 1.5);
  ApplyShape(hiss, {{0.0, 0.0f}, {0.25, 1.0f}, {0.5, 0.0f}});
  out.Add(hiss, 0, 0.35f);
  Dice dice(62);
  for (int i = 0; i < 6; ++i) {
    const double hz = NoteHz(91 + 3 * i + (i % 2) * 2);
    out.Add(Modal(hz, {{1.0, 1.0f, 0.25}, {2.32, 0.5f, 0.12}, {4.25, 0.25f, 0.06}}, 0.6), 0.05 + 0.045 * i, 0.25f,
            static_cast<float>(dice.Range(-0.6, 0.6)));
  }
  out.Add(Struck(Filtered(Crackle(0.4, 260, 63), FilterMode::Highpass, 3000), 0.02, 0.12), 0.1, 0.35f);
  return {out, kMedium, {0.6f, 0.3f, 0.25f, 0.02}};
}

Sound Shot() {
  // A compact pop: bright crack, a low punch and a short tail, pleasant at a high rate of fire.
  Stereo out(0.3);
  Mono crack = WhiteNoise(0.12, 71);
  Filter(crack, FilterMode::Bandpass, Glide(3500, 1200, 0.04), 0.9);
  out.Add(Struck(crack, 0.0004, 0.018), 0, 0.9f);
  out.Add(Struck(Oscillator(Wave::Sine, Glide(210, 70, 0.05), 0.12), 0.0008, 0.03), 0, 0.85f);
  out.Add(Struck(Oscillator(Wave::Square, Glide(1600, 400, 0.03), 0.05, 0, 0.5), 0.0005, 0.008), 0, 0.15f);
  return {out, kSmall, {0.4f, 0.5f, 0.15f, 0.008}};
}

Sound RocketExplosion() {
  // A deep boom with a roar that closes down, and debris crackling as it settles.
  Stereo out(1.4);
  Mono boom = Kick(1.0, 120, 38, 0.9f);
  Saturate(boom, 3.0f);  // harmonics carry the boom on small speakers
  out.Add(boom, 0, 0.9f);
  Mono crunch = WhiteNoise(0.5, 83);
  Filter(crunch, FilterMode::Bandpass, Glide(1400, 450, 0.3), 0.8);
  Saturate(crunch, 2.0f);
  out.Add(Struck(crunch, 0.001, 0.09), 0, 0.7f);
  Mono roar = PinkNoise(1.2, 81);
  Filter(roar, FilterMode::Lowpass, Glide(5000, 400, 0.6), 0.8);
  out.Add(Struck(roar, 0.002, 0.25), 0, 0.9f);
  Mono debris = Crackle(1.0, 90, 82);
  Filter(debris, FilterMode::Bandpass, 2200, 0.7);
  ApplyShape(debris, {{0.0, 0.0f}, {0.1, 1.0f}, {1.0, 0.0f}});
  out.Add(debris, 0.08, 0.35f, 0.3f);
  out.Add(debris, 0.15, 0.3f, -0.3f);
  return {out, kBig, {0.7f, 0.6f, 0.2f, 0.015}};
}

Sound FlameLoop() {
  // A flamethrower's steady roar with licks of brightness and crackle, seamless at 2 s.
  const double length = 2.0, overlap = 0.15;
  const double total = length + overlap;
  const auto layer = [&](uint32_t seed, float pan) {
    Mono roar = PinkNoise(total, seed);
    // Flicker rates are whole cycles per loop so the seam cannot be heard in the movement.
    Filter(
        roar, FilterMode::Lowpass,
        [&](double t) {
          return 900 + 500 * std::sin(2 * 3.14159265 * 3.0 / length * t) +
                 250 * std::sin(2 * 3.14159265 * 7.0 / length * t + 1.3);
        },
        1.1);
    AddInto(roar, Filtered(Crackle(total, 35, seed + 1), FilterMode::Bandpass, 2800, 0.8), 0, 0.5f);
    AddInto(roar, Filtered(WhiteNoise(total, seed + 2), FilterMode::Bandpass, 250, 1.5), 0, 0.8f);
    // Fold the overlap onto the start with an equal-power crossfade: the end flows into the top.
    const size_t n = Frames(length), x = Frames(overlap);
    for (size_t i = 0; i < x; ++i) {
      const double f = static_cast<double>(i) / static_cast<double>(x);
      roar[i] = static_cast<float>(roar[i] * std::sin(f * 1.5707963) + roar[n + i] * std::cos(f * 1.5707963));
    }
    roar.resize(n);
    return std::pair{roar, pan};
  };
  Stereo out(length);
  for (auto [voice, pan] : {layer(91, -0.4f), layer(94, 0.4f)}) out.Add(voice, 0, 0.8f, pan, true);
  return {out, kMedium, {0.3f, 0.5f, 0.08f, 0.005}, true};
}

Sound FireworkLaunch() {
  // The rocket whistles up, bursts, and sparkles crackle away on both sides.
  Stereo out(1.8);
  Mono whistle = Oscillator(Wave::Sine, Vibrato(Glide(700, 2300, 0.6), 11, 25), 0.65);
  ApplyShape(whistle, {{0.0, 0.0f}, {0.05, 0.6f}, {0.55, 1.0f}, {0.65, 0.0f}});
  out.Add(whistle, 0, 0.35f);
  Mono hiss = WhiteNoise(0.65, 101);
  Filter(hiss, FilterMode::Bandpass, Glide(2000, 6000, 0.6), 1.0);
  ApplyShape(hiss, {{0.0, 0.0f}, {0.03, 1.0f}, {0.6, 0.5f}, {0.65, 0.0f}});
  out.Add(hiss, 0, 0.3f);
  out.Add(Kick(0.6, 140, 45, 1.0f), 0.66, 0.8f);
  Mono burst = PinkNoise(0.5, 102);
  Filter(burst, FilterMode::Lowpass, Glide(6000, 500, 0.3), 0.7);
  out.Add(Struck(burst, 0.001, 0.1), 0.66, 0.8f);
  for (int side = 0; side < 2; ++side) {
    Mono sparkle = Crackle(1.0, 180, 103 + side);
    Filter(sparkle, FilterMode::Highpass, 2500);
    ApplyShape(sparkle, {{0.0, 0.0f}, {0.1, 1.0f}, {1.0, 0.0f}});
    out.Add(sparkle, 0.72 + 0.05 * side, 0.45f, side ? 0.6f : -0.6f);
  }
  return {out, kBig, {0.7f, 0.4f, 0.2f, 0.02}};
}

Sound CampfireHit() {
  // A blow on the fire: burning logs knock, the flames flare up with a puff and embers spit.
  Stereo out(0.5);
  out.Add(Modal(230, {{1.0, 1.0f, 0.07}, {2.4, 0.5f, 0.04}, {4.1, 0.25f, 0.02}}, 0.3), 0, 0.8f);
  out.Add(Struck(Oscillator(Wave::Sine, Glide(130, 70, 0.05), 0.2), 0.001, 0.05), 0, 0.7f);
  Mono puff = PinkNoise(0.35, 111);
  Filter(puff, FilterMode::Lowpass, Glide(600, 2400, 0.08), 0.9);
  ApplyShape(puff, {{0.0, 0.0f}, {0.05, 1.0f}, {0.35, 0.0f}});
  out.Add(puff, 0.01, 0.5f);
  out.Add(Struck(Filtered(Crackle(0.4, 60, 112), FilterMode::Highpass, 1800), 0.01, 0.12), 0.02, 0.5f, 0.3f);
  return {out, kMedium, {0.35f, 0.5f, 0.12f, 0.008}};
}

Sound CampfireDestroyed() {
  // The fire collapses: logs crack and tumble, the flames die away in a falling hiss.
  Stereo out(1.7);
  Dice dice(121);
  for (int i = 0; i < 5; ++i) {
    const double at = 0.02 + 0.07 * i + dice.Range(0.0, 0.03);
    const double hz = 420 - 40 * i + dice.Range(-25, 25);
    out.Add(Modal(hz, {{1.0, 1.0f, 0.08}, {2.3, 0.5f, 0.04}, {3.9, 0.3f, 0.02}}, 0.35), at, 0.7f - 0.08f * i,
            static_cast<float>(dice.Range(-0.5, 0.5)));
    out.Add(Struck(Filtered(WhiteNoise(0.03, 125 + static_cast<uint32_t>(i)), FilterMode::Bandpass, 2400, 1.0), 0.0003,
                   0.006),
            at, 0.5f);
  }
  Mono embers = Filtered(Crackle(1.2, 70, 124), FilterMode::Highpass, 1500);
  ApplyShape(embers, {{0.0, 1.0f}, {1.2, 0.0f}});
  out.Add(embers, 0.1, 0.35f, 0.2f);
  out.Add(Kick(0.5, 120, 50, 0.5f), 0.0, 0.6f);
  Mono hiss = PinkNoise(1.5, 122);
  Filter(hiss, FilterMode::Lowpass, Glide(4000, 500, 1.3), 0.8);
  ApplyShape(hiss, {{0.0, 0.0f}, {0.08, 1.0f}, {1.5, 0.0f}});
  out.Add(hiss, 0.05, 0.6f);
  // A falling minor third under it all says "lost" without a tune.
  Mono low = Oscillator(Wave::Triangle, Steps({{0.0, NoteHz(57)}, {0.35, NoteHz(54)}}), 1.2);
  Filter(low, FilterMode::Lowpass, 900);
  ApplyAdsr(low, {0.05, 0.6, 0.5f, 0.4}, 0.8);
  out.Add(low, 0.15, 0.35f);
  return {out, kBig, {0.6f, 0.5f, 0.18f, 0.02}};
}

}  // namespace eh::game::sounds
