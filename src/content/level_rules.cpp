// The rules a whole level must keep, beyond what each component checks of its own fields.
#include <algorithm>
#include <functional>
#include <set>

#include "content/level_builder.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/core/saving_manager.h"
#include "game/economy/building.h"
#include "game/economy/building_area.h"
#include "game/economy/building_area_resource_item.h"
#include "game/economy/building_slot.h"
#include "game/economy/factory.h"
#include "game/economy/locked_area.h"
#include "game/economy/purchase_area_zone.h"
#include "game/economy/resource_item_small.h"
#include "game/economy/result_products.h"
#include "game/economy/result_resource.h"
#include "game/economy/storage.h"
#include "game/gathering/chest.h"
#include "game/ui/turret_panel.h"

namespace eh::content {
namespace {

template <class T>
std::vector<T*> AllOf(Scene& scene) {
  std::vector<T*> out;
  for (GameObject* root : scene.roots()) {
    for (T* t : root->GetComponentsInChildren<T>(true)) out.push_back(t);
  }
  return out;
}

// Looks at a copy of the template, built in a scene that never wakes.
template <class F>
void InspectCopy(Scene& scene, const Prefab& prefab, F&& look) {
  Scene scratch(scene.engine(), "check", -1);
  auto scope = std::make_unique<Scene::BuildScope>(scratch.Build());
  look(prefab.Build(scratch, nullptr));
  scope->Abandon();
}

using ErrorSink = std::function<void(const std::string&)>;

void CheckProductionRules(Scene& scene, const game::GameData& g, const ErrorSink& error);

// A building's models, price table and zones agree.
void CheckBuilding(const game::Building& b, const std::string& name, const ErrorSink& error) {
  const size_t models = b.levels ? b.levels->transform().childCount() : 0;
  if (models != b.resourcePrices.pricesList.size()) {
    error(name + " has " + std::to_string(models) + " level models for " +
          std::to_string(b.resourcePrices.pricesList.size()) + " price table entries");
  }
  if (const game::BuildingArea* zone = b.buildingArea.get()) {
    const GameObject* levelZero = models > 0 ? &b.levels->transform().GetChild(0).gameObject() : nullptr;
    if (!levelZero || !zone->transform().IsChildOf(levelZero->transform())) {
      error(name + ": its build zone must lie under its level-0 model, which takes it away once built");
    }
  }
  if (const game::BuildingArea* zone = b.upgradeArea.get(); zone && zone->gameObject().activeSelf()) {
    error(name + ": its upgrade zone starts hidden (\"active\": false); the building shows it at the levels that offer it");
  }
}

// What delivery zones copy at run time: the price label and one small item per resource.
void CheckDeliveryTemplates(Scene& scene, const game::GameData& g, const ErrorSink& error) {
  if (!g.buildingAreaResourceItem) {
    error("the level has delivery zones: GameData needs its price label template (buildingAreaResourceItem)");
  } else {
    InspectCopy(scene, *g.buildingAreaResourceItem, [&](GameObject& copy) {
      const auto* label = copy.GetComponent<game::BuildingAreaResourceItem>();
      if (!label || !label->text) error("buildingAreaResourceItem needs a BuildingAreaResourceItem with its text");
    });
  }
  if (g.resourcesSmallItemPrefabs.size() != static_cast<size_t>(game::kResourceTypeCount)) {
    error("the level has delivery zones: GameData needs a small item per resource (resourcesSmallItemPrefabs)");
    return;
  }
  for (size_t i = 0; i < g.resourcesSmallItemPrefabs.size(); ++i) {
    const PrefabRef& prefab = g.resourcesSmallItemPrefabs[i];
    const std::string what = "resourcesSmallItemPrefabs entry " + std::to_string(i);
    if (!prefab) {
      error(what + " is missing");
      continue;
    }
    InspectCopy(scene, *prefab, [&](GameObject& copy) {
      const auto* item = copy.GetComponent<game::ResourceItemSmall>();
      if (!item) {
        error(what + " ('" + prefab->name() + "') has no ResourceItemSmall");
        return;
      }
      if (game::Index(item->type) != static_cast<int32_t>(i)) {
        error(what + " carries " + std::string(game::NameOf(item->type)) + "; entry i carries resource i (" +
              std::string(game::NameOf(game::ResourceAt(static_cast<int32_t>(i)))) + ")");
      }
      bool lands = false;
      for (const Collider* c : copy.GetComponentsInChildren<Collider>(true)) {
        lands |= c->isTrigger() && c->gameObject().CompareTag("ResourceItemSmall");
      }
      if (!lands) error(what + " needs a trigger collider on an object tagged \"ResourceItemSmall\"");
      if (!copy.GetComponent<Rigidbody>()) error(what + " needs a (kinematic) Rigidbody, or no zone hears it land");
    });
  }
}

}  // namespace

void CheckLevelRules(Scene& scene, const std::string& file, std::vector<std::string>& errors) {
  auto error = [&](const std::string& rule) { errors.push_back(file + ": " + rule); };

  const auto registries = AllOf<game::GameData>(scene);
  if (registries.size() != 1) {
    error("a level holds exactly one GameData, this one has " + std::to_string(registries.size()));
    return;
  }
  if (AllOf<game::PlayerData>(scene).size() != 1) error("a level holds exactly one PlayerData");
  if (AllOf<game::SavingManager>(scene).size() != 1) error("a level holds exactly one SavingManager");
  const game::GameData& g = *registries[0];
  if (!g.buildingSlots) error("GameData needs its buildingSlots parent");

  std::set<std::string> slotIds;
  bool firework = false;
  for (const game::BuildingSlot* slot : g.Slots()) {
    if (!slotIds.insert(slot->id).second) error("two building slots have the id '" + slot->id + "'");
    GameObject* building = slot->assignedBuilding.get();
    if (!building) {
      if (game::SlotBuildingType(slot->id) != game::BuildingType::TURRET) {
        error("slot '" + slot->id + "' has no building, so it offers turrets: its id must start with \"TURRET_\"");
      }
      if (!slot->selectBuildingArea) error("empty slot '" + slot->id + "' needs its selectBuildingArea");
      continue;
    }
    const auto* b = building->GetComponent<game::Building>();
    if (!b) {
      error("slot '" + slot->id + "': its assignedBuilding '" + building->name() + "' has no Building");
      continue;
    }
    if (building->name() != b->buildingTitle) {
      error("building object '" + building->name() + "' must be named after its buildingTitle '" + b->buildingTitle + "'");
    }
    firework |= b->buildingTitle == "Firework";
  }
  if (!firework) error("the level needs a building keyed \"Firework\" in a slot");

  for (const game::Building* b : AllOf<game::Building>(scene)) CheckBuilding(*b, "building '" + b->buildingTitle + "'", error);

  for (size_t i = 0; i < g.buildingPrefabs.size(); ++i) {
    if (!g.buildingPrefabs[i]) continue;
    const std::string what = "buildingPrefabs entry " + std::to_string(i) + " ('" + g.buildingPrefabs[i]->name() + "')";
    InspectCopy(scene, *g.buildingPrefabs[i], [&](GameObject& copy) {
      const auto* b = copy.GetComponent<game::Building>();
      if (!b) {
        error(what + " has no Building");
        return;
      }
      if (b->gamedataID != static_cast<int32_t>(i)) {
        error(what + " has gamedataID " + std::to_string(b->gamedataID) + "; it must equal its index");
      }
      CheckBuilding(*b, what, error);
    });
  }
  for (size_t i = 0; i < g.turretsList.size(); ++i) {
    const auto& card = g.turretsList[i];
    if (!card || !card->prefab) continue;
    if (std::find(g.buildingPrefabs.begin(), g.buildingPrefabs.end(), card->prefab) == g.buildingPrefabs.end()) {
      error("turret card '" + card->title + "': its prefab must be listed in buildingPrefabs");
    }
  }

  const auto zones = AllOf<game::BuildingArea>(scene);
  const auto purchases = AllOf<game::PurchaseAreaZone>(scene);
  for (const game::BuildingArea* zone : zones) {
    if (!zone->building) error("zone '" + zone->gameObject().name() + "' needs the building it pays into");
  }
  for (const game::PurchaseAreaZone* zone : purchases) {
    if (!zone->lockedArea) error("purchase zone '" + zone->gameObject().name() + "' needs its lockedArea");
  }
  if (!zones.empty() || !purchases.empty()) CheckDeliveryTemplates(scene, g, error);

  if (g.levelUpParticles) {
    InspectCopy(scene, *g.levelUpParticles, [&](GameObject& copy) {
      for (const render::ParticleSystem* p : copy.GetComponentsInChildren<render::ParticleSystem>(true)) {
        if (p->looping) error("levelUpParticles must not loop: each copy is removed once its particles are out");
      }
    });
  }

  const ui::SpriteSheet& icons = ui::UiResources::Of(scene.engine()).sprites();
  for (size_t i = 0; i < g.turretTypeIcons.size(); ++i) {
    if (!icons.Find(g.turretTypeIcons[i])) {
      error("turretTypeIcons entry " + std::to_string(i) + ": no icon named '" + g.turretTypeIcons[i] + "'");
    }
  }
  for (const auto& card : g.turretsList) {
    if (!card) continue;
    if (!card->image.empty() && !icons.Find(card->image)) {
      error("turret card '" + card->title + "': no icon named '" + card->image + "'");
    }
    if (!card->buildingNeeded.empty() && !icons.Find(card->buildingNeeded)) {
      error("turret card '" + card->title + "': its needed text shows the icon '" + card->buildingNeeded +
            "', which the sprite sheet lacks");
    }
  }
  for (const game::TurretPanel* panel : AllOf<game::TurretPanel>(scene)) {
    if (panel->turretCards.size() > g.turretsList.size()) {
      error("the turret panel has " + std::to_string(panel->turretCards.size()) + " cards for " +
            std::to_string(g.turretsList.size()) + " entries of turretsList");
    }
  }

  CheckProductionRules(scene, g, error);

  std::set<std::string> chestIds;
  for (const auto& ref : g.levelChests) {
    if (const game::Chest* chest = ref.get()) {
      if (chest->chestID.empty()) error("a level chest needs a chestID");
      if (!chestIds.insert(chest->chestID).second) error("two level chests have the id '" + chest->chestID + "'");
    }
  }
  std::set<std::string> areaIds;
  for (const auto& ref : g.lockedAreas) {
    if (const game::LockedArea* area = ref.get()) {
      if (!areaIds.insert(area->areaID).second) error("two locked areas have the id '" + area->areaID + "'");
    }
  }
}

// --- Storages and production.
namespace {

bool HasTrigger(const GameObject& object) {
  for (const Collider* c : object.GetComponentsInChildren<Collider>(true)) {
    if (c->isTrigger()) return true;
  }
  return false;
}

// A building's stock and works agree with its levels: an entry per level, a piece for every
// item the stock can hold, and references that point back at the building.
void CheckStockAndWorks(Scene& scene, const game::Building& b, const std::string& name, const ErrorSink& error) {
  const size_t levels = b.resourcePrices.pricesList.size();
  const bool works = b.buildingType == game::BuildingType::SAWMILL || b.buildingType == game::BuildingType::FURNACE;
  if (b.storage && !works && b.buildingType != game::BuildingType::CAMPFIRE) {
    error(name + ": only a campfire, sawmill or furnace has a storage");
  }
  if (b.factory && !works) error(name + ": only a sawmill or furnace has a factory");
  if (const game::Storage* stock = b.storage.get()) {
    const std::string what = name + ": its storage";
    if (stock->building.get() != &b) error(what + " must name this building (building)");
    if (stock->capacityByLevel.size() != levels) {
      error(what + " has " + std::to_string(stock->capacityByLevel.size()) + " capacityByLevel entries for " +
            std::to_string(levels) + " levels");
    }
    if (!stock->resourceText) error(what + " needs its label (resourceText)");
    const int32_t largest = stock->capacityByLevel.empty()
                                ? 0
                                : *std::max_element(stock->capacityByLevel.begin(), stock->capacityByLevel.end());
    // FillToFull puts the campfire's burning log on top of a full pile.
    const int32_t most = largest + (b.buildingType == game::BuildingType::CAMPFIRE ? 1 : 0);
    const size_t pieces = stock->resourcesInStock ? stock->resourcesInStock->transform().childCount() : 0;
    if (!stock->resourcesInStock) {
      error(what + " needs the parent of its stock pieces (resourcesInStock)");
    } else if (pieces < static_cast<size_t>(most)) {
      error(what + " can hold " + std::to_string(most) + " items but has " + std::to_string(pieces) +
            " stock pieces under resourcesInStock");
    }
    if (!HasTrigger(stock->gameObject())) error(what + " needs a trigger collider the player and the items enter");
  }
  const game::Factory* factory = b.factory.get();
  if (!factory) return;
  const std::string what = name + ": its factory";
  if (factory->building.get() != &b) error(what + " must name this building (building)");
  if (!factory->storage || factory->storage.get() != b.storage.get())
    error(what + " must take from the building's storage");
  if (factory->burnSpeedByLevel.size() != levels) {
    error(what + " has " + std::to_string(factory->burnSpeedByLevel.size()) + " burnSpeedByLevel entries for " +
          std::to_string(levels) + " levels");
  }
  if (factory->sawsByLevel.size() > levels) {
    error(what + " has " + std::to_string(factory->sawsByLevel.size()) + " sawsByLevel entries for " +
          std::to_string(levels) + " levels");
  }
  const game::ResultProducts* pile = factory->resultStorage.get();
  if (!pile) {
    error(what + " needs its output pile (resultStorage)");
    return;
  }
  if (pile->building.get() != &b) error(name + ": its output pile must name this building (building)");
  if (levels > 0 && pile->capacityByLevel.size() != levels - 1) {
    error(name + ": its output pile has " + std::to_string(pile->capacityByLevel.size()) +
          " capacityByLevel entries for " + std::to_string(levels - 1) + " built levels");
  }
  if (!pile->resourcesWrapper) error(name + ": its output pile needs the parent of its products (resourcesWrapper)");
  if (!HasTrigger(pile->gameObject())) error(name + ": its output pile needs a trigger collider the player walks into");
  if (pile->resourcePrefab) {
    InspectCopy(scene, *pile->resourcePrefab, [&](GameObject& copy) {
      if (!copy.GetComponent<game::ResultResource>()) {
        error(name + ": its product '" + pile->resourcePrefab->name() + "' has no ResultResource");
      }
    });
  }
}

void CheckProductionRules(Scene& scene, const game::GameData& g, const ErrorSink& error) {
  for (const game::Building* b : AllOf<game::Building>(scene)) {
    CheckStockAndWorks(scene, *b, "building '" + b->buildingTitle + "'", error);
  }
  for (size_t i = 0; i < g.buildingPrefabs.size(); ++i) {
    if (!g.buildingPrefabs[i]) continue;
    InspectCopy(scene, *g.buildingPrefabs[i], [&](GameObject& copy) {
      if (const auto* b = copy.GetComponent<game::Building>()) {
        CheckStockAndWorks(scene, *b,
                           "buildingPrefabs entry " + std::to_string(i) + " ('" + g.buildingPrefabs[i]->name() + "')",
                           error);
      }
    });
  }
}

}  // namespace
}  // namespace eh::content
