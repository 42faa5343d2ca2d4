#include "content/bindings/bindings.h"
#include "content/bindings/game_records.h"
#include "content/template_library.h"
#include "game/economy/building.h"
#include "game/economy/building_slot.h"
#include "game/economy/locked_area.h"

namespace eh::content {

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

}  // namespace eh::content
