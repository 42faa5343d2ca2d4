#pragma once
// A haptic pulse of the game's feedback, played only while the vibration switch is on.
#include "engine/haptics/haptic_preset.h"

namespace eh {
class Engine;
}

namespace eh::game {

void HapticPulse(Engine& engine, haptics::HapticPreset preset);

}  // namespace eh::game
