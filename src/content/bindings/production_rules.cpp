// What a level's storages, works and output piles must agree on with their buildings.
#include <algorithm>

#include "content/bindings/bindings.h"
#include "content/level_check.h"
#include "engine/physics/collider.h"
#include "game/core/game_data.h"
#include "game/economy/building.h"
#include "game/economy/building_area_resource_item.h"
#include "game/economy/factory.h"
#include "game/economy/result_products.h"
#include "game/economy/result_resource.h"
#include "game/economy/storage.h"

namespace eh::content {
namespace {

// One trigger anywhere in the object's hierarchy is enough; solid colliders beside it do not
// matter.
bool HasTrigger(const GameObject& object) {
  for (const Collider* c : object.GetComponentsInChildren<Collider>(true)) {
    if (c->isTrigger()) return true;
  }
  return false;
}

// A building's stock and works agree with its levels: an entry per level, a piece for every
// item the stock can hold, and references that point back at the building.
void CheckStockAndWorks(const LevelCheck& level, const game::Building& b, const std::string& name) {
  // A row of the price table stands for a level, the unbuilt level 0 included, and the other
  // tables are measured against that count. With 4 rows the storage and the factory's burn speeds
  // need 4 entries each, the output pile 3.
  const size_t levels = b.resourcePrices.pricesList.size();
  const bool works = b.buildingType == game::BuildingType::SAWMILL || b.buildingType == game::BuildingType::FURNACE;
  // A campfire may have a storage but no factory, which is why it is excepted here and not in the
  // factory test below.
  if (b.storage && !works && b.buildingType != game::BuildingType::CAMPFIRE) {
    level.Error(name + ": only a campfire, sawmill or furnace has a storage");
  }
  if (b.factory && !works) level.Error(name + ": only a sawmill or furnace has a factory");
  if (const game::Storage* stock = b.storage.get()) {
    const std::string what = name + ": its storage";
    if (stock->building.get() != &b) level.Error(what + " must name this building (building)");
    if (stock->capacityByLevel.size() != levels) {
      level.Error(what + " has " + std::to_string(stock->capacityByLevel.size()) + " capacityByLevel entries for " +
                  std::to_string(levels) + " levels");
    }
    if (!stock->resourceText) level.Error(what + " needs its label (resourceText)");
    // max_element returns the end iterator for an empty list, which must not be dereferenced, so
    // an empty table counts as a capacity of 0. The largest entry is used because the same pieces
    // serve all levels.
    const int32_t largest = stock->capacityByLevel.empty()
                                ? 0
                                : *std::max_element(stock->capacityByLevel.begin(), stock->capacityByLevel.end());
    // FillToFull puts the campfire's burning log on top of a full pile.
    const int32_t most = largest + (b.buildingType == game::BuildingType::CAMPFIRE ? 1 : 0);
    // Only direct children count as pieces. A missing parent gives 0 here but is reported by its
    // own branch, so it does not also raise the count error.
    const size_t pieces = stock->resourcesInStock ? stock->resourcesInStock->transform().childCount() : 0;
    if (!stock->resourcesInStock) {
      level.Error(what + " needs the parent of its stock pieces (resourcesInStock)");
    } else if (pieces < static_cast<size_t>(most)) {
      level.Error(what + " can hold " + std::to_string(most) + " items but has " + std::to_string(pieces) +
                  " stock pieces under resourcesInStock");
    }
    if (!HasTrigger(stock->gameObject()))
      level.Error(what + " needs a trigger collider the player and the items enter");
  }
  const game::Factory* factory = b.factory.get();
  if (!factory) return;
  const std::string what = name + ": its factory";
  if (factory->building.get() != &b) level.Error(what + " must name this building (building)");
  // The null test comes first because a factory and a building that both lack a storage would
  // otherwise compare equal and pass.
  if (!factory->storage || factory->storage.get() != b.storage.get())
    level.Error(what + " must take from the building's storage");
  if (factory->burnSpeedByLevel.size() != levels) {
    level.Error(what + " has " + std::to_string(factory->burnSpeedByLevel.size()) + " burnSpeedByLevel entries for " +
                std::to_string(levels) + " levels");
  }
  // This list may be shorter than the level count, unlike the burn speeds: 2 entries for 4 levels
  // pass, 5 do not.
  if (factory->sawsByLevel.size() > levels) {
    level.Error(what + " has " + std::to_string(factory->sawsByLevel.size()) + " sawsByLevel entries for " +
                std::to_string(levels) + " levels");
  }
  const game::ResultProducts* pile = factory->resultStorage.get();
  if (!pile) {
    level.Error(what + " needs its output pile (resultStorage)");
    // The remaining checks all read through `pile`, so they cannot run without one.
    return;
  }
  if (pile->building.get() != &b) level.Error(name + ": its output pile must name this building (building)");
  // The pile has no entry for the unbuilt level, hence one fewer than the price rows. The test for
  // levels above 0 guards the unsigned subtraction, since 0 - 1 would wrap to a huge count.
  if (levels > 0 && pile->capacityByLevel.size() != levels - 1) {
    level.Error(name + ": its output pile has " + std::to_string(pile->capacityByLevel.size()) +
                " capacityByLevel entries for " + std::to_string(levels - 1) + " built levels");
  }
  if (!pile->resourcesWrapper)
    level.Error(name + ": its output pile needs the parent of its products (resourcesWrapper)");
  if (!HasTrigger(pile->gameObject()))
    level.Error(name + ": its output pile needs a trigger collider the player walks into");
  // An unset resourcePrefab is passed over here without an error; a set one must carry a
  // ResultResource.
  if (pile->resourcePrefab) {
    level.InspectCopy(*pile->resourcePrefab, [&](GameObject& copy) {
      if (!copy.GetComponent<game::ResultResource>()) {
        level.Error(name + ": its product '" + pile->resourcePrefab->name() + "' has no ResultResource");
      }
    });
  }
}

}  // namespace

void CheckProductionLevel(const LevelCheck& level) {
  for (const game::Building* b : level.AllOf<game::Building>()) {
    CheckStockAndWorks(level, *b, "building '" + b->buildingTitle + "'");
  }
  const game::GameData& g = level.gameData();
  for (size_t i = 0; i < g.buildingPrefabs.size(); ++i) {
    // Empty entries are skipped but keep their index, so the number in a message matches the
    // position in the authored list.
    if (!g.buildingPrefabs[i]) continue;
    level.InspectCopy(*g.buildingPrefabs[i], [&](GameObject& copy) {
      // A prefab without a Building component is passed over, as there is nothing to compare.
      if (const auto* b = copy.GetComponent<game::Building>()) {
        CheckStockAndWorks(level, *b,
                           "buildingPrefabs entry " + std::to_string(i) + " ('" + g.buildingPrefabs[i]->name() + "')");
      }
    });
  }
}

}  // namespace eh::content
