#pragma once
// A compact way to write music in code, one token per step, as on a tracker:
//   "C4 - E4 . | G4+B4 - - ."   C4 held two steps, E4 one, a rest, then a two-note chord
// Tokens: a note name (C4, F#3, Bb2; octave 4 holds middle C), several joined by '+' for a
// chord; '-' holds the notes before for another step; '.' is a rest; 'x' and 'o' are hits (loud
// and soft, for drums, note 0); '|' is a bar line and takes no step. A trailing '!' accents.
#include <string>
#include <string_view>
#include <vector>

namespace eh::audio::synth {

struct NoteEvent {
  double start;    // [s]
  double length;   // [s]
  int midi;        // MIDI note number; 0 for a drum hit
  float velocity;  // [0..1]
};

// The MIDI number of a note name such as "C#4" or "Bb2", or -1 when it is not one.
int NoteNumber(std::string_view name);
// The name of a MIDI note with sharps ("C#4"); the inverse of NoteNumber [Limit: 12..119].
std::string NoteName(int midi);
// The notes of `pattern` with steps of `stepSeconds`, starting at `offset` seconds. A token that
// is none of the above is a programmer error (asserts; skipped as a rest in release builds).
std::vector<NoteEvent> ParsePattern(std::string_view pattern, double stepSeconds, double offset = 0);

}  // namespace eh::audio::synth
