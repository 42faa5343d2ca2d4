// The economy in content: buildings and their slots, delivery zones, their labels and small
// items, and the turret choice.
//   {"type": "Building", "buildingTitle": "Campfire", "buildingType": "CAMPFIRE", "levels": "./Levels",
//    "buildingArea": "./Levels/Level0/BuildZone", "upgradeArea": "./UpgradeZone",
//    "resourceTypes": ["WOOD", "STONE"], "resourcePrices": [[5, 0], [10, 5], [0, 0]]}
//   {"type": "BuildingArea", "building": "../../..", "resourcesWrapper": "./Canvas/Labels",
//    "animator": ".", "model": "./Model", "audioSource": "."}
#include "content/bindings/bindings.h"
#include "engine/render/particle_system.h"
#include "content/bindings/game_records.h"
#include "content/template_library.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/economy/building.h"
#include "game/economy/building_area.h"
#include "game/economy/building_area_resource_item.h"
#include "game/economy/building_slot.h"
#include "game/economy/locked_area.h"
#include "game/economy/purchase_area_zone.h"
#include "game/economy/resource_item_small.h"
#include "game/economy/select_building_area.h"
#include "game/ui/turret_card.h"
#include "game/ui/turret_panel.h"

namespace eh::content {
namespace {

// The fields both zone kinds share (members of their common base).
template <class Zone, class F>
void ZoneField(FieldList<Zone>& z, const char* key, F game::DeliveryZone::*member) {
  z.AddCustom(key, [member](const Json& j, Zone& out, ReadContext& c) { return ReadValue(j, out.*member, c); });
}
template <class Zone>
void ZoneFields(FieldList<Zone>& z) {
  ZoneField(z, "resourcesWrapper", &game::DeliveryZone::resourcesWrapper);
  ZoneField(z, "animator", &game::DeliveryZone::animator);
  ZoneField(z, "model", &game::DeliveryZone::model);
  ZoneField(z, "audioSource", &game::DeliveryZone::audioSource);
}

}  // namespace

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
  b.Add("buildingArea", &Building::buildingArea);
  b.Add("upgradeArea", &Building::upgradeArea);
  b.Add("restoreArea", &Building::restoreArea);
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
    for (size_t i = 0; i < bd.resourceTypes.size(); ++i) {
      for (size_t k = 0; k < i; ++k) {
        if (bd.resourceTypes[k] == bd.resourceTypes[i]) {
          c.Error("resourceTypes names " + std::string(game::NameOf(bd.resourceTypes[i])) +
                  " twice; landings would all count on the first");
        }
      }
    }
  });

  using game::BuildingArea;
  auto& area = r.Register<BuildingArea>("BuildingArea");
  area.Add("building", &BuildingArea::building);
  ZoneFields(area);

  using game::PurchaseAreaZone;
  auto& purchase = r.Register<PurchaseAreaZone>("PurchaseAreaZone");
  r.RegisterAction("PurchaseAreaZone.UnlockArea", &PurchaseAreaZone::UnlockArea);
  purchase.Add("lockedArea", &PurchaseAreaZone::lockedArea);
  ZoneFields(purchase);

  using game::BuildingAreaResourceItem;
  auto& label = r.Register<BuildingAreaResourceItem>("BuildingAreaResourceItem");
  label.Add("text", &BuildingAreaResourceItem::text);

  using game::ResourceItemSmall;
  auto& small = r.Register<ResourceItemSmall>("ResourceItemSmall");
  small.Add("resourceType", &ResourceItemSmall::type);  // "type" names the component kind
  small.Add("value", &ResourceItemSmall::value).AtLeast(1);
  small.Add("audioSource", &ResourceItemSmall::audioSource);

  using game::SelectBuildingArea;
  auto& select = r.Register<SelectBuildingArea>("SelectBuildingArea");
  select.Add("buildingType", &SelectBuildingArea::buildingType);
  select.Add("buildingSlot", &SelectBuildingArea::buildingSlot);
  select.Add("cameraTarget", &SelectBuildingArea::cameraTarget);

  using game::TurretPanel;
  auto& panel = r.Register<TurretPanel>("TurretPanel");
  panel.Add("turretCards", &TurretPanel::turretCards);
  panel.Add("animator", &TurretPanel::animator);

  using game::TurretCard;
  auto& card = r.Register<TurretCard>("TurretCard");
  card.Add("title", &TurretCard::title);
  card.Add("image", &TurretCard::image);
  card.Add("typeIcon", &TurretCard::typeIcon);
  card.Add("background", &TurretCard::background);
  card.Add("light", &TurretCard::light);
  card.Add("priceWrapper", &TurretCard::priceWrapper);
  card.Add("priceBlockPrefab", &TurretCard::priceBlockPrefab);
  card.Add("lockScreen", &TurretCard::lockScreen);
  card.Add("lockIcon", &TurretCard::lockIcon);
  card.Add("neededText", &TurretCard::neededText);
  card.Add("button", &TurretCard::button);

  using game::LockedArea;
  auto& la = r.Register<LockedArea>("LockedArea");
  la.Add("areaID", &LockedArea::areaID);
  la.Add("purchaseAreaZone", &LockedArea::purchaseAreaZone);
  la.Add("resourceTypes", &LockedArea::resourceTypes);
  la.Add("resourcePrices", &LockedArea::resourcePrices);
  la.Add("purchaseStand", &LockedArea::purchaseStand);
  la.Add("fence", &LockedArea::fence);
  la.Add("particles", &LockedArea::particles);
  la.AddRule([](const LockedArea& a, ReadContext& c) {
    if (a.areaID.empty()) c.Error("a locked area needs an areaID");
    if (a.resourceTypes.size() != a.resourcePrices.size()) c.Error("resourceTypes and resourcePrices differ in length");
  });
}

}  // namespace eh::content
