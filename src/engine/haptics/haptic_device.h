#pragma once
// A vibration motor the haptics service drives: the phone's vibrator, a pad's rumble, or
// nothing. Backends are small files behind this interface.
#include <string>

namespace eh::haptics {

class HapticDevice {
 public:
  virtual ~HapticDevice() = default;
  // Runs the motors at the given strengths [0..1] for `seconds`, replacing a rumble in progress.
  virtual void Rumble(float low, float high, double seconds) = 0;
  // True when a motor is there to drive right now.
  virtual bool available() const = 0;
  virtual std::string name() const = 0;
};

}  // namespace eh::haptics
