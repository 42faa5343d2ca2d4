/*
 * Turns note text into timed events. ParsePattern gives each token one step and hands the parts of
 * a chord to NoteNumber, while a list of sounding indices lets a later hold lengthen events
 * already written. NoteName maps numbers back to text, and the parser does not use it.
 */
#include "engine/audio/note_pattern.h"

#include <cassert>
#include <cctype>

namespace eh::audio::synth {

int NoteNumber(std::string_view name) {
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2) return -1;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return -1;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  // Only a lower-case b is a flat, though the letter may be either case: "bb2" is 12 * 3 + 10 =
  // 46.
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  // Exactly one digit must remain, so "C10" fails; for "C#" the length test fails first and
  // name[i] is not read.
  if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
  const int octave = name[i] - '0';
  // C4 is 12 * 5 + 0 = 60. A semitone of -1 or 12 carries into the next octave: Cb4 is 59, B#4 is
  // 72.
  return 12 * (octave + 1) + semitone;
}

std::string NoteName(int midi) {
  static constexpr const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  return std::string(kNames[midi % 12]) + std::to_string(midi / 12 - 1);
}

std::vector<NoteEvent> ParsePattern(std::string_view pattern, double stepSeconds, double offset) {
  std::vector<NoteEvent> events;
  std::vector<size_t> sounding;  // indices of the notes that '-' would hold
  int step = 0;
  size_t pos = 0;
  // Bar lines separate tokens like spaces do, so "G4 |E5" is two notes.
  const auto separator = [](char c) { return c == '|' || std::isspace(static_cast<unsigned char>(c)); };
  while (pos < pattern.size()) {
    while (pos < pattern.size() && separator(pattern[pos])) ++pos;
    if (pos >= pattern.size()) break;
    size_t end = pos;
    while (end < pattern.size() && !separator(pattern[end])) ++end;
    std::string_view token = pattern.substr(pos, end - pos);
    pos = end;

    const double start = offset + step * stepSeconds;
    ++step;
    if (token == "-") {
      // Lengthens the whole chord; after a rest the list is empty and the hold only takes up time.
      for (size_t i : sounding) events[i].length += stepSeconds;
      continue;
    }
    sounding.clear();
    if (token == ".") continue;
    float velocity = 0.8f;
    if (token.back() == '!') {
      velocity = 1.0f;
      token.remove_suffix(1);
    }
    if (token == "x" || token == "o") {
      sounding.push_back(events.size());
      events.push_back({start, stepSeconds, 0, token == "x" ? velocity : 0.5f});
      continue;
    }
    size_t from = 0;
    // The <= gives "C4+" a last, empty part, which NoteNumber rejects.
    while (from <= token.size()) {
      size_t plus = token.find('+', from);
      if (plus == std::string_view::npos) plus = token.size();
      const int midi = NoteNumber(token.substr(from, plus - from));
      assert(midi >= 0 && "not a note, rest, hold or hit");
      if (midi >= 0) {
        sounding.push_back(events.size());
        events.push_back({start, stepSeconds, midi, velocity});
      }
      from = plus + 1;
    }
  }
  return events;
}

}  // namespace eh::audio::synth
