#pragma once
// The scene's side of loading a level's progress: what a first start writes, read off the scene,
// and what the loaded record changes in the scene before anything is initialised.
#include "game/core/saving_manager.h"

namespace eh::game {

class GameData;
class PlayerData;

// The keys of the buildings placed in the level's slots, in slot order, and the campfire's
// health at level 0.
LevelDefaults LevelDefaultsOf(const GameData& gameData);

// After the load, in slot order (inactive slots too): a slot saved with a building gets it
// spawned (a slot with an authored building only when its id names a TURRET slot); a slot is
// hidden while the building it needs is not built, or, needing none, while its minWave is above
// the wave number.
// Then every level chest recorded as opened is hidden, and the coins it threw out that were not
// picked up are thrown out again where it stood. Nothing is initialised or written here.
void PlaceSavedProgress(const GameData& gameData, const PlayerData& data);

}  // namespace eh::game
