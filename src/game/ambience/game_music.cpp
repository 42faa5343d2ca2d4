// The two music loops: a calm one for building and gathering, a tense one for waves. Both are
// written out note by note and rendered as seamless loops (tails ring over into the start).
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/audio/note_pattern.h"
#include "engine/audio/synth_envelope.h"
#include "engine/audio/synth_instruments.h"
#include "game/ambience/game_sounds.h"

namespace eh::game::sounds {

using namespace audio::synth;

namespace {

using Voice = std::function<Mono(const NoteEvent&)>;

// Plays every note of `pattern` on `voice` into the loop, nudged by a few milliseconds and a
// little in level so the parts breathe like players rather than a grid.
void Play(Stereo& loop, std::string_view pattern, double step, const Voice& voice, float gain, float pan, uint32_t seed,
          double offset = 0) {
  Dice dice(seed);
  for (const NoteEvent& e : ParsePattern(pattern, step, offset)) {
    const double nudge = dice.Range(-0.004, 0.004);
    const float level = e.velocity * static_cast<float>(dice.Range(0.9, 1.05));
    loop.Add(voice(e), e.start + nudge + 0.004, gain * level, pan, true);
  }
}

// Broken chords: per bar a chord (MIDI root position notes), played as a figure of indices
// into it ('0'..'3', '.' rest) on 8th-note steps.
std::string Arpeggio(const std::vector<std::vector<int>>& chords, std::string_view figure) {
  std::string out;
  for (const auto& chord : chords) {
    for (char c : figure) {
      if (c == '.') {
        out += ". ";
        continue;
      }
      const int midi = chord[static_cast<size_t>(c - '0') % chord.size()];
      out += NoteName(midi) + " ";
    }
    out += "| ";
  }
  return out;
}

}  // namespace

Sound MusicCalm() {
  // C major at 96 beats a minute, twelve bars (30 s): three four-bar phrases, the last turning
  // back to the first. Marimba tune, pad chords, a plucked counterline from bar five, a warm
  // bass, shaker and a soft kick.
  const double step = 60.0 / 96.0 / 2.0;  // an eighth note
  const int bars = 12;
  Stereo loop(step * 8 * bars);

  const char* melody =
      "E5 - G5 - A5 - G5 E5 | C5 - - - D5 - E5 - | F5 - E5 - D5 - C5 - | D5 - - - . . G4 - |"
      "E5 - G5 - C6 - B5 G5 | B5 - - - G5 - E5 - | A5 - G5 - F5 - E5 - | D5 - - - - - . . |"
      "C5 - E5 - A5 - G5 - | F5 - A5 - C6 - A5 - | G5 - E5 - D5 - E5 - | D5 - B4 - D5 - G5 - |";
  Play(
      loop, melody, step, [](const NoteEvent& e) { return Marimba(NoteHz(e.midi), e.velocity); }, 0.55f, 0.1f, 1);

  const std::vector<std::vector<int>> chords = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                                                {60, 64, 67}, {52, 55, 59}, {53, 57, 60}, {55, 59, 62},
                                                {57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}};
  for (int bar = 0; bar < bars; ++bar) {
    for (int midi : chords[static_cast<size_t>(bar)]) {
      loop.Add(SoftPad(NoteHz(midi), step * 8 - 0.1, static_cast<uint32_t>(bar * 16 + midi)), step * 8 * bar, 0.07f,
               (midi % 3 - 1) * 0.5f, true);
    }
  }

  std::vector<std::vector<int>> upper;
  for (const auto& c : chords) upper.push_back({c[0] + 12, c[1] + 12, c[2] + 12});
  // The counterline joins in the second phrase.
  Play(
      loop, Arpeggio({upper.begin() + 4, upper.end()}, "0121.2.1"), step,
      [](const NoteEvent& e) {
        Mono v = Pluck(NoteHz(e.midi), 0.9, 0.45f, static_cast<uint32_t>(e.midi * 7 + 3));
        return v;
      },
      0.16f, -0.35f, 2, step * 8 * 4);

  const char* bass =
      "C2 - - - C2 - G1 - | A1 - - - A1 - E2 - | F1 - - - F1 - C2 - | G1 - - - G1 - B1 - |"
      "C2 - - - C2 - G1 - | E2 - - - E2 - B1 - | F1 - - - F1 - A1 - | G1 - - - G1 - D2 - |"
      "A1 - - - A1 - E2 - | F1 - - - F1 - C2 - | C2 - - - C2 - E2 - | G1 - - - D2 - B1 - |";
  Play(
      loop, bass, step, [](const NoteEvent& e) { return WarmBass(NoteHz(e.midi), e.length - 0.04, e.velocity); }, 0.3f,
      0.0f, 3);

  std::string shaker, kick;
  for (int bar = 0; bar < bars; ++bar) {
    shaker += "o x o x o x o x | ";
    kick += bar % 4 == 3 ? "x . . . o . o . | " : "x . . . o . . . | ";
  }
  Play(
      loop, shaker, step, [](const NoteEvent& e) { return Shaker(0.09, static_cast<uint32_t>(e.start * 1000)); }, 0.05f,
      0.3f, 4);
  Play(
      loop, kick, step, [](const NoteEvent&) { return Kick(0.4, 120, 52, 0.2f); }, 0.2f, 0.0f, 5);

  return {loop, kMusic, {0.75f, 0.5f, 0.22f, 0.02}, true};
}

Sound MusicWave() {
  // D minor at 128 beats a minute, sixteen bars (30 s). Bars 1-4 drums and bass build up, 5-8
  // add a plucked riff and string stabs, 9-16 a brass theme over the full band, with a tom
  // fill turning back to the top.
  const double step = 60.0 / 128.0 / 2.0;
  const double bar = step * 8;
  const int bars = 16;
  Stereo loop(bar * bars);

  // Chords per bar (bass roots in octave 2).
  const std::vector<std::vector<int>> chords = {
      {62, 65, 69}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}, {62, 65, 69}, {62, 65, 69}, {55, 58, 62}, {57, 61, 64},
      {58, 62, 65}, {60, 64, 67}, {62, 65, 69}, {62, 65, 69}, {55, 58, 62}, {58, 62, 65}, {57, 61, 64}, {57, 61, 64}};

  std::string bass;
  for (const auto& c : chords) {
    // Roots from A up to C# sit an octave lower, so the line stays between A1 and G#2.
    const int root = c[0] % 12;
    const int low = 36 + root - (root >= 9 || root < 2 ? 12 : 0);
    const std::string lowName = NoteName(low), highName = NoteName(low + 12);
    for (const std::string* n : {&lowName, &lowName, &highName, &lowName, &lowName, &lowName, &highName, &lowName}) {
      bass += *n + " ";
    }
    bass += "| ";
  }
  Play(
      loop, bass, step, [](const NoteEvent& e) { return WarmBass(NoteHz(e.midi), e.length * 0.7, e.velocity); }, 0.2f,
      0.0f, 11);

  std::string kick, snare, hats;
  for (int b = 0; b < bars; ++b) {
    kick += b == bars - 1 ? "x . . . x . . . | " : "x . . x x . . . | ";
    snare += b < 4 ? ". . . . . . . . | " : (b == bars - 1 ? ". . x . . . . . | " : ". . x . . . x . | ");
    hats += "x o o o x o o o x o o o x o o o | ";
  }
  Play(
      loop, kick, step, [](const NoteEvent& e) { return Kick(0.35, 150, 50, 0.6f * e.velocity); }, 0.3f, 0.0f, 12);
  Play(
      loop, snare, step, [](const NoteEvent& e) { return Snare(0.25, static_cast<uint32_t>(e.start * 977)); }, 0.3f,
      0.05f, 13);
  Play(
      loop, hats, step / 2, [](const NoteEvent& e) { return HiHat(0.05, static_cast<uint32_t>(e.start * 5003)); },
      0.11f, 0.25f, 14);
  // The fill of the last bar: toms rolling down into the top of the loop.
  Play(
      loop, ". . . . C4 A3 F3 D3", step, [](const NoteEvent& e) { return Tom(NoteHz(e.midi - 12), 0.4); }, 0.45f, 0.0f,
      15, bar * (bars - 1));

  // A string bed under everything, so the build-up is never only drums and bass.
  for (int b = 0; b < bars; ++b) {
    for (int midi : chords[static_cast<size_t>(b)]) {
      loop.Add(Strings(NoteHz(midi), bar - 0.15, 0.5f, static_cast<uint32_t>(b * 31 + midi)), bar * b, 0.08f,
               (midi % 3 - 1) * 0.4f, true);
    }
  }

  const char* riff = "D5 . A4 . D5 E5 F5 . | E5 . D5 . A4 . . . | G5 . F5 . D5 . Bb4 . | A4 . C#5 . E5 . G5 . |";
  const Voice pluck = [](const NoteEvent& e) {
    return Pluck(NoteHz(e.midi), 0.5, 0.6f, static_cast<uint32_t>(e.midi));
  };
  Play(loop, riff, step, pluck, 0.22f, -0.3f, 16, bar * 4);

  std::vector<std::vector<int>> stabs(chords.begin() + 4, chords.end());
  std::string stabLine;
  for (const auto& c : stabs) {
    std::string chord;
    for (int midi : c) chord += (chord.empty() ? "" : "+") + NoteName(midi);
    stabLine += ". " + chord + " . " + chord + " . " + chord + " . " + chord + " | ";
  }
  Play(
      loop, stabLine, step,
      [](const NoteEvent& e) { return Strings(NoteHz(e.midi), 0.09, e.velocity, static_cast<uint32_t>(e.midi)); },
      0.12f, 0.3f, 18, bar * 4);

  const char* theme =
      "F5 - - - D5 - F5 - | G5 - - - E5 - C5 - | A5 - - - - - G5 F5 | E5 - F5 - D5 - - - |"
      "D5 - G5 - Bb5 - A5 G5 | F5 - - - D5 - F5 - | E5 - - - C#5 - E5 - | A5 - - - - - . . |";
  Play(
      loop, theme, step, [](const NoteEvent& e) { return Brass(NoteHz(e.midi), e.length - 0.03, e.velocity); }, 0.3f,
      0.0f, 19, bar * 8);
  // Held strings under the theme, an octave down, for weight.
  Play(
      loop,
      "D4+F4 - - - - - - - | E4+G4 - - - - - - - | F4+A4 - - - - - - - | F4+A4 - - - - - - - |"
      "D4+G4 - - - - - - - | D4+F4 - - - - - - - | C#4+E4 - - - - - - - | C#4+E4 - - - - - - - |",
      step,
      [](const NoteEvent& e) { return Strings(NoteHz(e.midi), e.length - 0.1, 0.6f, static_cast<uint32_t>(e.midi)); },
      0.14f, -0.2f, 20, bar * 8);

  return {loop, kMusic, {0.6f, 0.5f, 0.16f, 0.015}, true};
}

}  // namespace eh::game::sounds
