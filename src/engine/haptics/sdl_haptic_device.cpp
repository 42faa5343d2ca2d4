/*
 * Opens one SDL rumble output and plays pulses on it. Open starts the SDL subsystems and runs a
 * first search; Find fills at most one of the two handles, and Release closes whichever is set. A
 * failed pulse also releases the handle, so available() then turns false.
 */
#include "engine/haptics/sdl_haptic_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eh::haptics {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER;
constexpr unsigned kRescanMs = 1000;  // looking for hardware is slow; not more than once a second

// Maps [0..1] to SDL's 16-bit motor range, clamping first so the cast cannot overflow: 0.5 gives
// 32768 and 1 gives 65535.
Uint16 Strength(float v) { return static_cast<Uint16>(std::lround(std::clamp(v, 0.0f, 1.0f) * 0xFFFF)); }

}  // namespace

std::unique_ptr<SdlHapticDevice> SdlHapticDevice::Open() {
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    LogWarn("haptics: no vibration: SDL haptics did not start: {}", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlHapticDevice> device(new SdlHapticDevice());
  // Finding no motor is not a failure: the device is returned all the same, with available()
  // false.
  device->Find();
  return device;
}

SdlHapticDevice::~SdlHapticDevice() {
  // Handles must be closed while their subsystems are still running.
  Release();
  SDL_QuitSubSystem(kSubsystems);
}

void SdlHapticDevice::Release() {
  if (haptic_) SDL_HapticClose(haptic_);
  if (controller_) SDL_GameControllerClose(controller_);
  haptic_ = nullptr;
  controller_ = nullptr;
}

void SdlHapticDevice::Find() {
  lastScan_ = SDL_GetTicks();
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    // A device is kept only if its rumble also initialises, which SDL requires before
    // SDL_HapticRumblePlay; a rejected one is closed at once so its handle does not leak.
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
    } else if (h) {
      SDL_HapticClose(h);
    }
  }
  if (haptic_) return;
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (c && SDL_GameControllerHasRumble(c) == SDL_TRUE) {
      controller_ = c;
    } else if (c) {
      SDL_GameControllerClose(c);
    }
  }
}

void SdlHapticDevice::Rumble(float low, float high, double seconds) {
  // At least 1 ms, so a very short pulse does not round to nothing: 0.012 s gives 12, 0.0002 s
  // gives 1.
  const Uint32 ms = static_cast<Uint32>(std::max(1.0, std::round(seconds * 1000.0)));
  if (!available() && SDL_GetTicks() - lastScan_ >= kRescanMs) Find();
  if (haptic_) {
    // A single motor: the stronger of the two asked for.
    if (SDL_HapticRumblePlay(haptic_, std::max(low, high), ms) == 0) return;
    Release();
  } else if (controller_) {
    if (SDL_GameControllerGetAttached(controller_) == SDL_TRUE &&
        SDL_GameControllerRumble(controller_, Strength(low), Strength(high), ms) == 0) {
      return;
    }
    Release();
  }
}

std::string SdlHapticDevice::name() const {
  // SDL may return a null name, which std::string cannot be built from.
  const auto text = [](const char* s) { return std::string(s ? s : "?"); };
  if (haptic_) return "SDL haptic (" + text(SDL_HapticName(SDL_HapticIndex(haptic_))) + ")";
  if (controller_) return "controller rumble (" + text(SDL_GameControllerName(controller_)) + ")";
  return "SDL haptics (no device)";
}

}  // namespace eh::haptics
