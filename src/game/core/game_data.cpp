/*
 * Registers the level's registry on waking and passes building keys to the slot-reveal hook, if
 * installed.
 */
#include "game/core/game_data.h"

#include "game/core/level_hooks.h"

namespace eh::game {

void GameData::Awake() { RegisterSingleton(gameData, *this); }

void GameData::CheckSlotsToUnlock(const std::string& _buildingTitle) {
  if (auto reveal = Hooks().checkSlotsToUnlock) reveal(_buildingTitle);
}

}  // namespace eh::game
