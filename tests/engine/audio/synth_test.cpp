/*
 * Checks the building blocks of the synthesizer by measuring what they render: pitch by zero
 * crossings, filters by the peak that is left, mastering by peak and RMS level. No waveform is
 * compared sample by sample, so tolerances allow for edges and settling. The note patterns, which
 * are plain data, are compared event by event.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/note_pattern.h"
#include "engine/audio/synth_effects.h"
#include "engine/audio/synth_filter.h"
#include "engine/audio/synth_oscillator.h"

namespace eh::audio::synth {
namespace {

// Counts the steps from below zero to zero or above, one per period of a simple wave. A rise that
// begins at the first sample is missed, as it has no sample before it.
int ZeroCrossingsUp(const Mono& v) {
  int n = 0;
  for (size_t i = 1; i < v.size(); ++i) n += v[i - 1] < 0 && v[i] >= 0;
  return n;
}

TEST(Synth, OscillatorsRunAtTheirFrequency) {
  for (Wave wave : {Wave::Sine, Wave::Triangle, Wave::Saw, Wave::Square}) {
    SCOPED_TRACE(static_cast<int>(wave));
    const Mono v = Oscillator(wave, Constant(440.0), 1.0, 0.1);
    EXPECT_NEAR(ZeroCrossingsUp(v), 440, 2);
    EXPECT_LE(Peak(v), 1.25f);  // band-limited edges overshoot only a little
  }
}

TEST(Synth, GlideEndsOnItsTargetPitch) {
  const Curve glide = Glide(200, 800, 0.5);
  EXPECT_NEAR(glide(0), 200, 1e-9);
  // 200 * (800 / 200)^(0.25 / 0.5) = 400, where a straight line in hertz would give 500. Past the
  // 0.5 s of the glide the target is held.
  EXPECT_NEAR(glide(0.25), 400, 1e-6);  // halfway in time is halfway in pitch: an octave
  EXPECT_NEAR(glide(2.0), 800, 1e-9);
}

TEST(Synth, LowpassTakesOutHighsAndKeepsLows) {
  const auto levelAfter = [](double hz) {
    Mono v = Oscillator(Wave::Sine, Constant(hz), 0.5);
    Filter(v, FilterMode::Lowpass, 1000.0);
    // The first 4410 samples, 0.1 s, are left out so that the filter's settling does not count as
    // its level.
    return Peak(Mono(v.begin() + 4410, v.end()));
  };
  EXPECT_NEAR(levelAfter(100), 1.0f, 0.05f);
  EXPECT_LT(levelAfter(8000), 0.03f);
}

TEST(Synth, MasterSetsLoudnessAndNeverPassesTheCeiling) {
  // The gains lie 4000 times apart, about 72 dB, yet each result must come out above -16 dB RMS
  // and below the -1 dB ceiling.
  for (float gain : {0.01f, 1.0f, 40.0f}) {
    SCOPED_TRACE(gain);
    Stereo s(0.5);
    s.Add(Oscillator(Wave::Square, Constant(220), 0.5), 0, gain);
    Master(s, -12.0f, -1.0f);
    EXPECT_LT(s.Peak(), DbToGain(-1.0f));
    EXPECT_GT(RmsDb(s, 0, s.frames()), -16.0f);
  }
}

TEST(Synth, LoopReverbKeepsTheLengthAndRingsIntoTheStart) {
  Stereo s(1.0);
  Mono click(100, 1.0f);
  // The tail of a hit at 0.9 s runs past the end at 1.0 s and must come back in at the start,
  // where the buffer was silent.
  s.Add(click, 0.9);  // a hit near the end
  Reverb(s, {0.7f, 0.3f, 0.5f, 0.0}, 0.0, true);
  EXPECT_EQ(s.frames(), Frames(1.0));
  EXPECT_GT(std::abs(s.left[100]) + std::abs(s.left[200]) + std::abs(s.left[300]), 1e-4f);
}

TEST(NotePattern, NoteNamesMapToMidiNumbers) {
  const std::pair<const char*, int> cases[] = {{"C4", 60}, {"A4", 69}, {"C#4", 61}, {"Bb2", 46},
                                               {"B0", 23}, {"H4", -1}, {"C", -1},   {"C44", -1}};
  for (const auto& [name, midi] : cases) EXPECT_EQ(NoteNumber(name), midi) << name;
  for (int midi : {24, 61, 70, 108}) EXPECT_EQ(NoteNumber(NoteName(midi)), midi);
}

TEST(NotePattern, StepsHoldsRestsAndChords) {
  // Steps last 0.25 s from 1.0 s on. C4 is held by the dash to 0.5 s, E4 starts at 1.5 and a rest
  // follows. The chord gives two events at 2.0, both at full velocity from the one mark, and x
  // becomes midi 0 at 2.5.
  const auto events = ParsePattern("C4 - E4 . |G4+B4! - x", 0.25, 1.0);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].midi, 60);
  EXPECT_DOUBLE_EQ(events[0].start, 1.0);
  EXPECT_DOUBLE_EQ(events[0].length, 0.5);
  EXPECT_EQ(events[1].midi, 64);
  EXPECT_DOUBLE_EQ(events[1].start, 1.5);
  EXPECT_DOUBLE_EQ(events[1].length, 0.25);
  for (int i : {2, 3}) {
    EXPECT_DOUBLE_EQ(events[static_cast<size_t>(i)].start, 2.0);  // the bar line takes no step
    EXPECT_DOUBLE_EQ(events[static_cast<size_t>(i)].length, 0.5);
    EXPECT_EQ(events[static_cast<size_t>(i)].velocity, 1.0f);
  }
  EXPECT_EQ(events[4].midi, 0);
  EXPECT_DOUBLE_EQ(events[4].start, 2.5);
}

}  // namespace
}  // namespace eh::audio::synth
