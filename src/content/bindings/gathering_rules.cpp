// What a level's chests must agree on.
#include <set>

#include "content/bindings/bindings.h"
#include "content/level_check.h"
#include "game/core/game_data.h"
#include "game/gathering/chest.h"

namespace eh::content {

void CheckGatheringLevel(const LevelCheck& level) {
  std::set<std::string> chestIds;
  for (const auto& ref : level.gameData().levelChests) {
    const game::Chest* chest = ref.get();
    if (!chest) continue;
    if (chest->chestID.empty()) level.Error("a level chest needs a chestID");
    // insert reports false for an id already in the set. Empty ids go in too, so two chests
    // without a chestID give the missing-id error twice and this one once.
    if (!chestIds.insert(chest->chestID).second) level.Error("two level chests have the id '" + chest->chestID + "'");
  }
}

}  // namespace eh::content
