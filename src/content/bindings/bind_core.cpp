#include "content/bindings/bindings.h"
#include "content/bindings/game_records.h"
#include "content/template_library.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/core/saving_manager.h"
#include "game/economy/building.h"
#include "game/economy/building_slot.h"
#include "game/economy/locked_area.h"
#include "game/gathering/chest.h"

namespace eh::content {

void BindCore(ComponentRegistry& r) {
  using game::PlayerData;
  auto& pd = r.Register<PlayerData>("PlayerData");
  pd.Add("isDebug", &PlayerData::isDebug);
  pd.Add("tutorialOff", &PlayerData::tutorialOff);
  pd.Add("timeToSave", &PlayerData::timeToSave);
  pd.AddRule([](const PlayerData& d, ReadContext& c) {
    if (d.timeToSave < 0) c.Error("timeToSave is 0 or more seconds");
  });

  r.Register<game::SavingManager>("SavingManager");

  using game::GameData;
  auto& gd = r.Register<GameData>("GameData");
  gd.Add("onTopCamera", &GameData::onTopCamera);
  gd.Add("buildingSlots", &GameData::buildingSlots);
  gd.Add("buildingPrefabs", &GameData::buildingPrefabs);
  gd.Add("buildingAreaResourceItem", &GameData::buildingAreaResourceItem);
  gd.Add("lootResourcePrefabs", &GameData::lootResourcePrefabs);
  gd.Add("resourcesSmallItemPrefabs", &GameData::resourcesSmallItemPrefabs);
  gd.Add("levelUpParticles", &GameData::levelUpParticles);
  gd.Add("turretsList", &GameData::turretsList);
  gd.Add("turretTypeIcons", &GameData::turretTypeIcons);
  gd.Add("campFire", &GameData::campFire);
  gd.Add("ChestPrefab", &GameData::ChestPrefab);
  gd.Add("levelChests", &GameData::levelChests);
  gd.Add("fireworkBuilding", &GameData::fireworkBuilding);
  gd.Add("lockedAreas", &GameData::lockedAreas);
  gd.AddRule([](const GameData& g, ReadContext& c) {
    auto sixOrNone = [&](size_t n, const char* field, int want) {
      if (n != 0 && n != static_cast<size_t>(want)) {
        c.Error(std::string(field) + " needs one entry per " + (want == 6 ? "ResourceType" : "value") + " (" +
                std::to_string(want) + "), has " + std::to_string(n));
      }
    };
    sixOrNone(g.lootResourcePrefabs.size(), "lootResourcePrefabs", game::kResourceTypeCount);
    sixOrNone(g.resourcesSmallItemPrefabs.size(), "resourcesSmallItemPrefabs", game::kResourceTypeCount);
    sixOrNone(g.turretTypeIcons.size(), "turretTypeIcons", game::kTurretTypeCount);
  });
}

void BindEconomy(ComponentRegistry& r) {
  using game::BuildingSlot;
  auto& slot = r.Register<BuildingSlot>("BuildingSlot");
  slot.Add("id", &BuildingSlot::id);
  slot.Add("assignedBuilding", &BuildingSlot::assignedBuilding);
  slot.Add("selectBuildingArea", &BuildingSlot::selectBuildingArea);
  slot.Add("minWave", &BuildingSlot::minWave).AtLeast(0);
  slot.Add("buildingNeeded", &BuildingSlot::buildingNeeded);
  slot.Add("canvases", &BuildingSlot::canvases);
  slot.AddRule([](const BuildingSlot& s, ReadContext& c) {
    if (s.id.empty()) c.Error("a building slot needs an id");
  });

  using game::Building;
  auto& b = r.Register<Building>("Building");
  b.Add("buildingTitle", &Building::buildingTitle);
  b.Add("gamedataID", &Building::gamedataID).AtLeast(0);
  b.Add("buildingType", &Building::buildingType);
  b.Add("levels", &Building::levels);
  b.Add("resourceTypes", &Building::resourceTypes);
  b.Add("resourcePrices", &Building::resourcePrices);
  b.Add("canvases", &Building::canvases);
  b.AddRule([](const Building& bd, ReadContext& c) {
    if (bd.buildingTitle.empty()) c.Error("a building needs a buildingTitle");
    if (bd.resourcePrices.pricesList.empty()) c.Error("a building needs a price table (resourcePrices)");
    for (size_t i = 0; i < bd.resourcePrices.pricesList.size(); ++i) {
      if (bd.resourcePrices.pricesList[i].levelPrices.size() != bd.resourceTypes.size()) {
        c.Error("price row " + std::to_string(i) + " has " +
                std::to_string(bd.resourcePrices.pricesList[i].levelPrices.size()) + " amounts for " +
                std::to_string(bd.resourceTypes.size()) + " resourceTypes");
      }
    }
  });

  using game::LockedArea;
  auto& la = r.Register<LockedArea>("LockedArea");
  la.Add("areaID", &LockedArea::areaID);
  la.Add("resourceTypes", &LockedArea::resourceTypes);
  la.Add("resourcePrices", &LockedArea::resourcePrices);
  la.Add("purchaseStand", &LockedArea::purchaseStand);
  la.Add("fence", &LockedArea::fence);
  la.AddRule([](const LockedArea& a, ReadContext& c) {
    if (a.areaID.empty()) c.Error("a locked area needs an areaID");
    if (a.resourceTypes.size() != a.resourcePrices.size()) c.Error("resourceTypes and resourcePrices differ in length");
  });
}

void BindGathering(ComponentRegistry& r) {
  using game::Chest;
  auto& ch = r.Register<Chest>("Chest");
  ch.Add("chestID", &Chest::chestID);
  ch.Add("coinsAmount", &Chest::coinsAmount).AtLeast(0);
}

}  // namespace eh::content
