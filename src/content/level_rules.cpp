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
#include "game/ambience/game_audio_manager.h"
#include "game/ambience/music_manager.h"
#include "game/ambience/uv_scroll.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/core/saving_manager.h"
#include "game/economy/building.h"
#include "game/economy/building_area.h"
#include "game/economy/building_area_resource_item.h"
#include "game/economy/building_slot.h"
#include "game/economy/locked_area.h"
#include "game/economy/purchase_area_zone.h"
#include "game/economy/resource_item_small.h"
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

void CheckAmbienceRules(Scene& scene, const game::GameData& g, const ErrorSink& error);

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
  CheckAmbienceRules(scene, g, error);
}

namespace {

// Event sounds, music and scrolling surfaces.
void CheckAmbienceRules(Scene& scene, const game::GameData& g, const ErrorSink& error) {
  const auto sounds = AllOf<game::GameAudioManager>(scene);
  if (!sounds.empty() && !g.gameAudioManager)
    error("GameData's gameAudioManager must name the level's GameAudioManager");
  for (const game::GameAudioManager* m : sounds) {
    const audio::AudioSource* source = m->audioSource.get();
    if (!source) {
      error("GameAudioManager '" + m->gameObject().name() + "' needs its audioSource");
    } else if (source->loop) {
      error("GameAudioManager '" + m->gameObject().name() +
            "': its audioSource must not loop (an event sound would repeat)");
    }
  }

  const auto music = AllOf<game::MusicManager>(scene);
  if (!music.empty() && !g.musicManager) error("GameData's musicManager must name the level's MusicManager");
  for (const game::MusicManager* m : music) {
    const audio::AudioSource* source = m->audioSource.get();
    bool under = false;
    for (const Transform* t = source ? &source->transform() : nullptr; t && !under; t = t->parent()) {
      under = t == &m->transform();
    }
    if (!source) {
      error("MusicManager '" + m->gameObject().name() + "' needs its audioSource");
    } else if (!under) {
      error("MusicManager '" + m->gameObject().name() +
            "': its audioSource must be on its object or below, so switching music off silences it");
    }
  }

  for (const game::UVscroll* scroll : AllOf<game::UVscroll>(scene)) {
    const std::string name = scroll->gameObject().name();
    const auto* renderer = scroll->gameObject().GetComponent<render::MeshRenderer>();
    if (!renderer) {
      error("UVscroll on '" + name + "' needs a MeshRenderer on its object");
      continue;
    }
    const size_t materials = std::max(
        {size_t{1}, renderer->materials.size(), renderer->mesh ? renderer->mesh->submeshes().size() : size_t{0}});
    if (scroll->materialId >= 0 && static_cast<size_t>(scroll->materialId) >= materials) {
      error("UVscroll on '" + name + "': materialId " + std::to_string(scroll->materialId) +
            " names no material of its renderer (0 to " + std::to_string(materials - 1) + ")");
    }
  }
}

}  // namespace

}  // namespace eh::content
