#pragma once
// Keeps the presets played lately, oldest first, for tests and debug overlays to read.
#include <cstddef>
#include <deque>
#include <vector>

#include "engine/haptics/haptic_preset.h"

namespace eh::haptics {

class HapticRecorder {
 public:
  struct Entry {
    HapticPreset preset;
    double time;  // [s] real time the preset was asked for
  };

  // Keeps at most `capacity` entries, dropping the oldest, so a long run does not grow.
  explicit HapticRecorder(size_t capacity = 4096) : capacity_(capacity) {}

  void Record(HapticPreset preset, double time);
  void Clear() { entries_.clear(); }

  const std::deque<Entry>& entries() const { return entries_; }
  // The presets alone, in the order they were played.
  std::vector<HapticPreset> presets() const;

 private:
  size_t capacity_;
  std::deque<Entry> entries_;
};

}  // namespace eh::haptics
