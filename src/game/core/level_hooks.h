#pragma once
// What core asks of the game above it. Core keeps the progress record and writes it; what the
// record's changes show, sound or move in the level belongs to subsystems that core does not
// include. The level layer (game/level) installs these once, when the game's content is bound,
// before any level exists; a hook left empty does nothing.
#include <cstdint>
#include <string>

#include "game/core/enums.h"

namespace eh::game {

class PlayerData;

struct LevelHooks {
  // Runs the level's start-up sequence; PlayerData calls it when it first becomes active.
  void (*startUp)(PlayerData& data) = nullptr;
  // The balance entry of `type` changed by `amount`: the HUD entry is refreshed and, for a gain,
  // the player shows and sounds it.
  void (*balanceChanged)(ResourceType type, int32_t amount) = nullptr;
  // A won wave: the building slots whose minWave is at most `waveNumber` are shown.
  void (*updateSlots)(int32_t waveNumber) = nullptr;
  // A building was first built: the slots waiting for exactly this building key are revealed.
  void (*checkSlotsToUnlock)(const std::string& buildingTitle) = nullptr;
  // The campfire's current health, which the record takes before it is written; a level
  // without a campfire gives the health last recorded.
  float (*campfireHealth)() = nullptr;
};

// The process's hooks.
LevelHooks& Hooks();

}  // namespace eh::game
