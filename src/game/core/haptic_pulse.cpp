/*
 * Checks the vibration setting in the player's record, then plays the preset if a haptics service
 * exists.
 */
#include "game/core/haptic_pulse.h"

#include "engine/core/engine.h"
#include "engine/haptics/haptics.h"
#include "game/core/player_data.h"

namespace eh::game {

void HapticPulse(Engine& engine, haptics::HapticPreset preset) {
  if (!PlayerData::Get().vibrations) return;
  if (haptics::Haptics* h = engine.GetService<haptics::Haptics>()) h->Play(preset);
}

}  // namespace eh::game
