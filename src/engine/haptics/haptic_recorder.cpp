/*
 * Appends presets to a queue bounded by the capacity, oldest dropped first, and copies them out on
 * request. A capacity of 0 keeps nothing.
 */
#include "engine/haptics/haptic_recorder.h"

namespace eh::haptics {

void HapticRecorder::Record(HapticPreset preset, double time) {
  entries_.push_back({preset, time});
  while (entries_.size() > capacity_) entries_.pop_front();
}

std::vector<HapticPreset> HapticRecorder::presets() const {
  std::vector<HapticPreset> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.preset);
  return out;
}

}  // namespace eh::haptics
