/*
 * Both answers are read afresh at each call, so the level's GameData and PlayerData must already
 * be registered.
 */
#include "game/core/tutorial_state.h"

#include "game/core/game_data.h"
#include "game/core/player_data.h"

namespace eh::game::tutorial {

bool Running() {
  const GameObject* controller = GameData::Get().tutorialController.get();
  return controller && controller->activeInHierarchy();
}

int32_t Step() { return PlayerData::Get().currentTutorialStep; }

}  // namespace eh::game::tutorial
