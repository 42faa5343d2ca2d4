// The rules a whole level must keep, beyond what each component checks of its own fields.
#include <algorithm>
#include <set>

#include "content/level_builder.h"
#include "engine/core/scene.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/core/saving_manager.h"
#include "game/economy/building.h"
#include "game/economy/building_slot.h"
#include "game/economy/locked_area.h"
#include "game/gathering/chest.h"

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

// The template's Building as built, in a scene that never wakes.
int32_t GamedataIdOf(Scene& scene, const Prefab& prefab, bool& hasBuilding) {
  Scene scratch(scene.engine(), "check", -1);
  auto scope = std::make_unique<Scene::BuildScope>(scratch.Build());
  GameObject& copy = prefab.Build(scratch, nullptr);
  const auto* b = copy.GetComponent<game::Building>();
  hasBuilding = b != nullptr;
  const int32_t id = b ? b->gamedataID : -1;
  scope->Abandon();
  return id;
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

  for (const game::Building* b : AllOf<game::Building>(scene)) {
    const size_t models = b->levels ? b->levels->transform().childCount() : 0;
    if (models != b->resourcePrices.pricesList.size()) {
      error("building '" + b->buildingTitle + "' has " + std::to_string(models) + " level models for " +
            std::to_string(b->resourcePrices.pricesList.size()) + " price table entries");
    }
  }

  for (size_t i = 0; i < g.buildingPrefabs.size(); ++i) {
    if (!g.buildingPrefabs[i]) continue;
    bool hasBuilding = false;
    const int32_t id = GamedataIdOf(scene, *g.buildingPrefabs[i], hasBuilding);
    if (!hasBuilding) {
      error("buildingPrefabs entry " + std::to_string(i) + " ('" + g.buildingPrefabs[i]->name() + "') has no Building");
    } else if (id != static_cast<int32_t>(i)) {
      error("buildingPrefabs entry " + std::to_string(i) + " ('" + g.buildingPrefabs[i]->name() +
            "') has gamedataID " + std::to_string(id) + "; it must equal its index");
    }
  }
  for (size_t i = 0; i < g.turretsList.size(); ++i) {
    const auto& card = g.turretsList[i];
    if (!card || !card->prefab) continue;
    if (std::find(g.buildingPrefabs.begin(), g.buildingPrefabs.end(), card->prefab) == g.buildingPrefabs.end()) {
      error("turret card '" + card->title + "': its prefab must be listed in buildingPrefabs");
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
}

}  // namespace eh::content
