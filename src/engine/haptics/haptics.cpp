/*
 * Plays a preset's pulses against the time last given to Update; Play rewinds to the first pulse,
 * and both start what is due through StartDue.
 */
#include "engine/haptics/haptics.h"

namespace eh::haptics {

Haptics::Haptics(std::unique_ptr<HapticDevice> device) : device_(std::move(device)) {}

void Haptics::Play(HapticPreset preset) {
  recorder_.Record(preset, now_);
  pattern_ = &PatternOf(preset);
  next_ = 0;
  startedAt_ = now_;
  StartDue();
}

void Haptics::Update(double now) {
  now_ = now;
  StartDue();
}

void Haptics::StartDue() {
  // The small slack keeps rounding in the subtraction from holding a due pulse back a frame.
  while (pattern_ && next_ < pattern_->size() && (*pattern_)[next_].at <= now_ - startedAt_ + 1e-9) {
    const HapticPulse& pulse = (*pattern_)[next_++];
    if (device_ && device_->available()) device_->Rumble(pulse.low, pulse.high, pulse.duration);
  }
  if (pattern_ && next_ >= pattern_->size()) pattern_ = nullptr;
}

}  // namespace eh::haptics
