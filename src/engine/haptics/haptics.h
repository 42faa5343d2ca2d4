#pragma once
// The haptics service (Engine::SetService<Haptics>): game code plays a preset, the service
// records it and, when there is a motor, plays its pattern pulse by pulse.
//
// Game code gates every pulse on the player's vibration switch itself; the service plays
// whatever it is asked.
//
//   if (playerData.vibrations) haptics.Play(HapticPreset::MediumImpact);
//
// The app calls Update once a frame with the real time so later pulses of a pattern start on
// time; the first pulse starts within Play.
#include <memory>

#include "engine/haptics/haptic_device.h"
#include "engine/haptics/haptic_preset.h"
#include "engine/haptics/haptic_recorder.h"

namespace eh::haptics {

class Haptics {
 public:
  // `device` may be nullptr: presets are then only recorded.
  explicit Haptics(std::unique_ptr<HapticDevice> device = nullptr);

  // Records the preset and starts its pattern, cutting off the rest of one still running.
  void Play(HapticPreset preset);
  // Starts the pulses of the running pattern that are due at `now` [s, real time].
  void Update(double now);

  const HapticRecorder& recorder() const { return recorder_; }
  HapticRecorder& recorder() { return recorder_; }
  HapticDevice* device() const { return device_.get(); }
  // True while pulses of the last pattern are still to start.
  bool busy() const { return pattern_ != nullptr; }

 private:
  void StartDue();

  std::unique_ptr<HapticDevice> device_;
  HapticRecorder recorder_;
  const std::vector<HapticPulse>* pattern_ = nullptr;
  size_t next_ = 0;
  double now_ = 0;
  double startedAt_ = 0;
};

}  // namespace eh::haptics
