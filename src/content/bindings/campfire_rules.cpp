// What a level's campfire must agree on with its building, the registry and its indicator.
#include <string>

#include "content/bindings/bindings.h"
#include "content/level_check.h"
#include "engine/core/format.h"
#include "game/core/game_data.h"
#include "game/defence/campfire.h"
#include "game/defence/campfire_main_canvas.h"
#include "game/defence/light_bar.h"
#include "game/economy/building.h"
#include "game/economy/storage.h"

namespace eh::content {
namespace {

// Reports each mismatch as its own error, so one run shows all of them. Only a missing building
// ends the check early, because the later tests read through b.
void CheckCampfire(const LevelCheck& level, const game::Campfire& fire) {
  const std::string name = "campfire '" + fire.gameObject().name() + "'";
  const game::Building* b = fire.building.get();
  if (!b) {
    level.Error(name + " needs its building (building)");
    return;
  }
  if (b->buildingType != game::BuildingType::CAMPFIRE)
    level.Error(name + ": its building '" + b->buildingTitle + "' must be of type CAMPFIRE");
  // Compares addresses, so a building that names a different campfire fails just like one that
  // names none.
  if (b->campfire.get() != &fire) level.Error(name + ": its building must name it back (campfire)");
  // The null test comes first because a fire and a building that both lack a storage would
  // otherwise compare equal and pass.
  if (!fire.storage || fire.storage.get() != b->storage.get())
    level.Error(name + " must burn the logs of its building's storage (storage)");
  // The length of the price table is the number of levels. With 3 price entries, healthByLevel
  // must have exactly 3, while fireParticlesByLevel may have from 0 to 3.
  const size_t levels = b->resourcePrices.pricesList.size();
  if (fire.healthByLevel.size() != levels) {
    level.Error(Format("{} has {} healthByLevel entries for {} levels", name, fire.healthByLevel.size(), levels));
  }
  if (fire.fireParticlesByLevel.size() > levels) {
    level.Error(
        Format("{} has {} fireParticlesByLevel entries for {} levels", name, fire.fireParticlesByLevel.size(), levels));
  }
  // Without its gauge nothing reports the fuel and the level stays dark.
  if (!fire.lightBar) level.Error(name + " needs its light bar (lightBar), which lights the level");
}

}  // namespace

void CheckCampfireLevel(const LevelCheck& level) {
  const std::vector<game::Campfire*> fires = level.AllOf<game::Campfire>();
  const game::GameData& g = level.gameData();
  if (fires.size() > 1) level.Error(Format("a level holds at most one Campfire, this one has {}", fires.size()));
  for (const game::Campfire* fire : fires) CheckCampfire(level, *fire);
  // A level without a campfire passes. With several, only the first is compared, and the count
  // error above has already been raised.
  if (!fires.empty() && g.campfire.get() != fires.front())
    level.Error("GameData must name the level's campfire (campfire)");
  // Checks the link from the building's side, which also catches a building whose campfire does
  // not name it in return.
  for (const game::Building* b : level.AllOf<game::Building>()) {
    if (b->campfire && b->buildingType != game::BuildingType::CAMPFIRE)
      level.Error("building '" + b->buildingTitle + "': only a campfire building has a campfire");
  }
  for (const game::CampfireMainCanvas* indicator : level.AllOf<game::CampfireMainCanvas>()) {
    for (size_t i = 0; i < indicator->pointsToCheck.size(); ++i) {
      const GameObject* point = indicator->pointsToCheck[i].get();
      // A point below the indicator's transform is carried along with it. Empty entries are passed
      // over, and i in the message counts from 0.
      if (point && point->transform().IsChildOf(indicator->transform())) {
        level.Error(
            Format("indicator '{}': pointsToCheck entry {} moves with the indicator; name points of the campfire",
                   indicator->gameObject().name(), i));
      }
    }
  }
}

}  // namespace eh::content
