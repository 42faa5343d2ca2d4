#include "game/economy/tutorial_state.h"

#include "engine/core/game_object.h"
#include "game/core/game_data.h"

namespace eh::game {

bool TutorialRunning() {
  const GameData* data = GameData::gameData.get();
  if (!data) return false;
  // Read through the handle table, which holds every live component as a Component: this part
  // of the game needs only the controller's object, not its class.
  auto* controller = static_cast<Component*>(HandleTable::Lookup(data->tutorialController.handle()));
  return controller && controller->gameObject().activeInHierarchy();
}

}  // namespace eh::game
