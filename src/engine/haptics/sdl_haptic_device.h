#pragma once
// Rumble through SDL: a haptic device with rumble (a phone's vibrator shows up as one), else
// the rumble of the first game controller that has it. Devices plugged in later are found
// the next time a pulse plays; one pulled out is let go.
#include <memory>
#include <string>

#include "engine/haptics/haptic_device.h"

struct _SDL_Haptic;
struct _SDL_GameController;

namespace eh::haptics {

class SdlHapticDevice final : public HapticDevice {
 public:
  // Starts SDL's haptic and game-controller parts; nullptr (with one warning) if SDL cannot.
  static std::unique_ptr<SdlHapticDevice> Open();
  ~SdlHapticDevice() override;

  void Rumble(float low, float high, double seconds) override;
  bool available() const override { return haptic_ != nullptr || controller_ != nullptr; }
  std::string name() const override;

 private:
  SdlHapticDevice() = default;
  void Find();
  void Release();

  _SDL_Haptic* haptic_ = nullptr;
  _SDL_GameController* controller_ = nullptr;
  unsigned lastScan_ = 0;  // [ms] SDL ticks of the last search for a device
};

}  // namespace eh::haptics
