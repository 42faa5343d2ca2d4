// What a level's buildings, slots, zones, turret cards and locked areas must agree on.
#include <algorithm>
#include <set>

#include "content/bindings/bindings.h"
#include "content/level_check.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "game/core/game_data.h"
#include "game/economy/building.h"
#include "game/economy/building_area.h"
#include "game/economy/building_area_resource_item.h"
#include "game/economy/building_slot.h"
#include "game/economy/locked_area.h"
#include "game/economy/purchase_area_zone.h"
#include "game/economy/resource_item_small.h"
#include "game/ui/turret_panel.h"

namespace eh::content {
namespace {

// A building's models, price table and zones agree.
void CheckBuilding(const LevelCheck& level, const game::Building& b, const std::string& name) {
  // Each child of levels counts as one model, and a missing holder counts as 0. A holder with 4
  // children needs 4 price entries, the first child being the level-0 model.
  const size_t models = b.levels ? b.levels->transform().childCount() : 0;
  if (models != b.resourcePrices.pricesList.size()) {
    level.Error(name + " has " + std::to_string(models) + " level models for " +
                std::to_string(b.resourcePrices.pricesList.size()) + " price table entries");
  }
  if (const game::BuildingArea* zone = b.buildingArea.get()) {
    // Child 0 is fetched only when there is one. A building that has a build zone but no models
    // therefore gets a null levelZero and fails the test below.
    const GameObject* levelZero = models > 0 ? &b.levels->transform().GetChild(0).gameObject() : nullptr;
    if (!levelZero || !zone->transform().IsChildOf(levelZero->transform())) {
      level.Error(name + ": its build zone must lie under its level-0 model, which takes it away once built");
    }
  }
  // The upgrade zone is optional. activeSelf is the zone's own flag, so hiding a parent object
  // instead does not satisfy this.
  if (const game::BuildingArea* zone = b.upgradeArea.get(); zone && zone->gameObject().activeSelf()) {
    level.Error(name +
                ": its upgrade zone starts hidden (\"active\": false); the building shows it at the levels that "
                "offer it");
  }
}

// Slots: unique ids; an empty slot offers turrets; an authored building is named after its key,
// and no two buildings share a key. The level has its firework.
void CheckSlots(const LevelCheck& level) {
  // Both sets rely on insert returning false in second when the value is already present, so the
  // error is raised at the second and each later use of an id or key.
  std::set<std::string> slotIds;
  std::set<std::string> keys;
  bool firework = false;
  for (const game::BuildingSlot* slot : game::LevelSlots(level.gameData())) {
    if (!slotIds.insert(slot->id).second) level.Error("two building slots have the id '" + slot->id + "'");
    GameObject* building = slot->assignedBuilding.get();
    if (!building) {
      // The type is derived from the slot's id alone, as there is no building to ask. An empty
      // slot is valid only if its id yields TURRET.
      if (game::SlotBuildingType(slot->id) != game::BuildingType::TURRET) {
        level.Error("slot '" + slot->id +
                    "' has no building, so it offers turrets: its id must start with \"TURRET_\"");
      }
      if (!slot->selectBuildingArea) level.Error("empty slot '" + slot->id + "' needs its selectBuildingArea");
      // An empty slot has no key to record, and the code below would read through the null
      // building.
      continue;
    }
    const auto* b = building->GetComponent<game::Building>();
    if (!b) {
      level.Error("slot '" + slot->id + "': its assignedBuilding '" + building->name() + "' has no Building");
      continue;
    }
    // Runs before the key is recorded, and a wrong object name does not stop that: the key comes
    // from buildingTitle, so duplicates are still found.
    if (building->name() != b->buildingTitle) {
      level.Error("building object '" + building->name() + "' must be named after its buildingTitle '" +
                  b->buildingTitle + "'");
    }
    if (!keys.insert(b->buildingTitle).second) {
      level.Error("two buildings are keyed '" + b->buildingTitle +
                  "'; each building's progress is saved under its key");
    }
    // Accumulates over the loop, so a later building cannot clear it. Only buildings assigned to a
    // slot count; a Firework standing elsewhere in the level does not.
    firework |= b->buildingTitle == "Firework";
  }
  // The wave bar reads the firework's level under this key.
  if (!firework) level.Error("the level needs a building keyed \"Firework\" in a slot");
}

void CheckBuildingTemplates(const LevelCheck& level) {
  const game::GameData& g = level.gameData();
  for (size_t i = 0; i < g.buildingPrefabs.size(); ++i) {
    // Empty entries are allowed but keep their place: if entry 2 is empty, the template in entry 3
    // must still have gamedataID 3.
    if (!g.buildingPrefabs[i]) continue;
    const std::string what = "buildingPrefabs entry " + std::to_string(i) + " ('" + g.buildingPrefabs[i]->name() + "')";
    level.InspectCopy(*g.buildingPrefabs[i], [&](GameObject& copy) {
      const auto* b = copy.GetComponent<game::Building>();
      if (!b) {
        level.Error(what + " has no Building");
        // Leaves only the lambda, so the loop goes on to the next template.
        return;
      }
      if (b->gamedataID != static_cast<int32_t>(i)) {
        level.Error(what + " has gamedataID " + std::to_string(b->gamedataID) + "; it must equal its index");
      }
      // Applies the same rules to a template as CheckEconomyLevel applies to placed buildings,
      // with the entry's index and name in the message.
      CheckBuilding(level, *b, what);
    });
  }
  for (const auto& card : g.turretsList) {
    // Cards without a prefab are passed over; only a card that names one needs it in
    // buildingPrefabs.
    if (!card || !card->prefab) continue;
    if (std::find(g.buildingPrefabs.begin(), g.buildingPrefabs.end(), card->prefab) == g.buildingPrefabs.end()) {
      level.Error("turret card '" + card->title + "': its prefab must be listed in buildingPrefabs");
    }
  }
}

// What delivery zones copy at run time: the price label and one small item per resource.
void CheckDeliveryTemplates(const LevelCheck& level) {
  const game::GameData& g = level.gameData();
  if (!g.buildingAreaResourceItem) {
    level.Error("the level has delivery zones: GameData needs its price label template (buildingAreaResourceItem)");
  } else {
    level.InspectCopy(*g.buildingAreaResourceItem, [&](GameObject& copy) {
      const auto* label = copy.GetComponent<game::BuildingAreaResourceItem>();
      if (!label || !label->text)
        level.Error("buildingAreaResourceItem needs a BuildingAreaResourceItem with its text");
    });
  }
  // The list is indexed by resource, so its length must match exactly. Returning on a mismatch
  // means the loop below runs only when each index i stands for a resource, which ResourceAt(i)
  // relies on.
  if (g.resourcesSmallItemPrefabs.size() != static_cast<size_t>(game::kResourceTypeCount)) {
    level.Error("the level has delivery zones: GameData needs a small item per resource (resourcesSmallItemPrefabs)");
    return;
  }
  for (size_t i = 0; i < g.resourcesSmallItemPrefabs.size(); ++i) {
    const PrefabRef& prefab = g.resourcesSmallItemPrefabs[i];
    const std::string what = "resourcesSmallItemPrefabs entry " + std::to_string(i);
    if (!prefab) {
      level.Error(what + " is missing");
      continue;
    }
    level.InspectCopy(*prefab, [&](GameObject& copy) {
      const auto* item = copy.GetComponent<game::ResourceItemSmall>();
      if (!item) {
        level.Error(what + " ('" + prefab->name() + "') has no ResourceItemSmall");
        return;
      }
      // Ties the entry's place to the item's type: entry 2 must hold an item whose Index(type) is
      // 2. Swapping two items in the list gives two errors, one for each entry.
      if (game::Index(item->type) != static_cast<int32_t>(i)) {
        level.Error(what + " carries " + std::string(game::NameOf(item->type)) + "; entry i carries resource i (" +
                    std::string(game::NameOf(game::ResourceAt(static_cast<int32_t>(i)))) + ")");
      }
      // Set once a single collider is both a trigger and on a tagged object. That object may be a
      // child of the item, whereas the Rigidbody below must be on the root.
      bool lands = false;
      for (const Collider* c : copy.GetComponentsInChildren<Collider>(true)) {
        lands |= c->isTrigger() && c->gameObject().CompareTag("ResourceItemSmall");
      }
      if (!lands) level.Error(what + " needs a trigger collider on an object tagged \"ResourceItemSmall\"");
      if (!copy.GetComponent<Rigidbody>())
        level.Error(what + " needs a (kinematic) Rigidbody, or no zone hears it land");
    });
  }
}

void CheckZones(const LevelCheck& level) {
  // Collected before the loops because the last test needs to know whether either kind is present.
  const auto zones = level.AllOf<game::BuildingArea>();
  const auto purchases = level.AllOf<game::PurchaseAreaZone>();
  for (const game::BuildingArea* zone : zones) {
    if (!zone->building) level.Error("zone '" + zone->gameObject().name() + "' needs the building it pays into");
  }
  for (const game::PurchaseAreaZone* zone : purchases) {
    if (!zone->lockedArea) level.Error("purchase zone '" + zone->gameObject().name() + "' needs its lockedArea");
  }
  // Templates are demanded only when the level has a zone of one kind or the other; a level with
  // neither may leave them out.
  if (!zones.empty() || !purchases.empty()) CheckDeliveryTemplates(level);
}

void CheckLevelUpEffect(const LevelCheck& level) {
  const PrefabRef& effect = level.gameData().levelUpParticles;
  // The effect is optional, so a level without one passes.
  if (!effect) return;
  level.InspectCopy(*effect, [&](GameObject& copy) {
    // Looks at the particle systems on child objects as well, since one looping part is enough to
    // keep a copy from finishing. Each looping system raises its own error.
    for (const render::ParticleSystem* p : copy.GetComponentsInChildren<render::ParticleSystem>(true)) {
      if (p->looping) level.Error("levelUpParticles must not loop: each copy is removed once its particles are out");
    }
  });
}

// Every icon a turret card shows is in the sprite sheet, and the panel has no card without data.
void CheckTurretCards(const LevelCheck& level) {
  const game::GameData& g = level.gameData();
  // The sheet comes from the engine that runs the scene, not from the level's data, so its sprites
  // must be loaded before this check.
  const ui::SpriteSheet& icons = ui::UiResources::Of(level.scene().engine()).sprites();
  for (size_t i = 0; i < g.turretTypeIcons.size(); ++i) {
    // Each entry is looked up, even an empty one, whereas a card's image and buildingNeeded are
    // looked up only when they are set.
    if (!icons.Find(g.turretTypeIcons[i])) {
      level.Error("turretTypeIcons entry " + std::to_string(i) + ": no icon named '" + g.turretTypeIcons[i] + "'");
    }
  }
  for (const auto& card : g.turretsList) {
    if (!card) continue;
    if (!card->image.empty() && !icons.Find(card->image)) {
      level.Error("turret card '" + card->title + "': no icon named '" + card->image + "'");
    }
    if (!card->buildingNeeded.empty() && !icons.Find(card->buildingNeeded)) {
      level.Error("turret card '" + card->title + "': its needed text shows the icon '" + card->buildingNeeded +
                  "', which the sprite sheet lacks");
    }
  }
  for (const game::TurretPanel* panel : level.AllOf<game::TurretPanel>()) {
    // Fewer cards than entries are accepted: with 5 entries in turretsList, a panel of 3 cards
    // passes and one of 6 fails.
    if (panel->turretCards.size() > g.turretsList.size()) {
      level.Error("the turret panel has " + std::to_string(panel->turretCards.size()) + " cards for " +
                  std::to_string(g.turretsList.size()) + " entries of turretsList");
    }
  }
}

void CheckLockedAreas(const LevelCheck& level) {
  std::set<std::string> areaIds;
  for (const auto& ref : level.gameData().lockedAreas) {
    const game::LockedArea* area = ref.get();
    // Empty references are passed over. The test on area must come first because areaID is read
    // through it.
    if (area && !areaIds.insert(area->areaID).second)
      level.Error("two locked areas have the id '" + area->areaID + "'");
  }
}

}  // namespace

void CheckEconomyLevel(const LevelCheck& level) {
  CheckSlots(level);
  // Covers buildings in the level whether or not a slot holds them; CheckSlots sees only those
  // assigned to a slot.
  for (const game::Building* b : level.AllOf<game::Building>()) {
    CheckBuilding(level, *b, "building '" + b->buildingTitle + "'");
  }
  CheckBuildingTemplates(level);
  CheckZones(level);
  CheckLevelUpEffect(level);
  CheckTurretCards(level);
  CheckLockedAreas(level);
}

}  // namespace eh::content
