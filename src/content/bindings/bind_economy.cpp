// The economy in content: buildings and their slots, delivery zones, their labels and small
// items, the turret choice, storages and production.
//   {"type": "Building", "buildingTitle": "Campfire", "buildingType": "CAMPFIRE", "levels": "./Levels",
//    "buildingArea": "./Levels/Level0/BuildZone", "upgradeArea": "./UpgradeZone",
//    "resourceTypes": ["WOOD", "STONE"], "resourcePrices": [[5, 0], [10, 5], [0, 0]]}
//   {"type": "BuildingArea", "building": "../../..", "resourcesWrapper": "./Canvas/Labels",
//    "animator": ".", "model": "./Model", "audioSource": "."}
//   {"type": "Storage", "building": "../..", "resourceType": "WOOD", "model": "./Model",
//    "resourceText": "./Canvas/Label", "resourcesInStock": "./Stock", "capacityByLevel": [0, 10, 20]}
//   {"type": "Factory", "building": ".", "storage": "./Storage", "resultStorage": "./Pile",
//    "burnSpeedByLevel": [4, 4, 2.5], "sawsByLevel": [null, "Levels/Level1/Saw", "Levels/Level2/Saw"]}
#include "content/bindings/bindings.h"
#include "content/bindings/game_records.h"
#include "content/template_library.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/defence/campfire.h"
#include "game/defence/turret.h"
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
#include "game/economy/select_building_area.h"
#include "game/economy/storage.h"
#include "game/ui/turret_card.h"
#include "game/ui/turret_panel.h"

namespace eh::content {
namespace {

// The fields both zone kinds share (members of their common base).
template <class Zone, class F>
void ZoneField(FieldList<Zone>& z, const char* key, F game::DeliveryZone::*member) {
  // The member pointer belongs to the common base DeliveryZone, yet `out.*member` works on either
  // zone kind because a derived object converts to its base. The reader captures the pointer by
  // value, since it is kept in the field list and runs after ZoneField has returned. A failed
  // ReadValue is passed on as the reader's own result.
  z.AddCustom(key, [member](const Json& j, Zone& out, ReadContext& c) { return ReadValue(j, out.*member, c); });
}
// Called once for BuildingArea and once for PurchaseAreaZone, so a key added here becomes
// available on both. A field that belongs to just one of them is added beside its own registration
// instead, as "building" and "lockedArea" are.
template <class Zone>
void ZoneFields(FieldList<Zone>& z) {
  ZoneField(z, "resourcesWrapper", &game::DeliveryZone::resourcesWrapper);
  ZoneField(z, "animator", &game::DeliveryZone::animator);
  ZoneField(z, "model", &game::DeliveryZone::model);
  ZoneField(z, "audioSource", &game::DeliveryZone::audioSource);
}

// Storages, the works of a production building, its output pile and the products on it.
void BindProduction(ComponentRegistry& r) {
  using game::Storage;
  auto& stock = r.Register<Storage>("Storage");
  stock.Add("building", &Storage::building);
  stock.Add("model", &Storage::model);
  stock.Add("resourceType", &Storage::resourceType);
  stock.Add("resourceText", &Storage::resourceText);
  // Zero is a valid starting stock; only negative amounts are refused.
  stock.Add("currentAmount", &Storage::currentAmount).AtLeast(0);
  stock.Add("resourcesInStock", &Storage::resourcesInStock);
  stock.Add("capacityByLevel", &Storage::capacityByLevel);
  stock.Add("audioSource", &Storage::audioSource);
  // The rule looks at the filled component and not at the JSON, so a table left empty is caught
  // whether the key was written as [] or leaves the field empty. It does not stop at the first
  // mistake: every negative entry gets its own message with its index. Zero is accepted, which
  // lets [0, 10, 20] give level 0 no room at all.
  stock.AddRule([](const Storage& s, ReadContext& c) {
    if (s.capacityByLevel.empty()) c.Error("a storage needs capacityByLevel, an entry for every building level from 0");
    for (size_t i = 0; i < s.capacityByLevel.size(); ++i) {
      if (s.capacityByLevel[i] < 0) c.Error("capacityByLevel entry " + std::to_string(i) + " must be at least 0");
    }
  });

  using game::Factory;
  auto& works = r.Register<Factory>("Factory");
  works.Add("building", &Factory::building);
  works.Add("progressCanvas", &Factory::progressCanvas);
  works.Add("woodEatingProgressBar", &Factory::woodEatingProgressBar);
  works.Add("animator", &Factory::animator);
  works.Add("warningIcon", &Factory::warningIcon);
  works.Add("progressBar", &Factory::progressBar);
  works.Add("storage", &Factory::storage);
  works.Add("burnSpeedByLevel", &Factory::burnSpeedByLevel);
  works.Add("resultStorage", &Factory::resultStorage);
  works.Add("productionAnimator", &Factory::productionAnimator);
  works.Add("sawsByLevel", &Factory::sawsByLevel);
  works.Add("particles", &Factory::particles);
  works.Add("audioSource", &Factory::audioSource);
  // Both tables by level are indexed from building level 0, so the works need an entry for the
  // unbuilt level too. In the example at the top, [4, 4, 2.5] gives levels 0 and 1 four seconds
  // per product and level 2 two and a half.
  works.AddRule([](const Factory& f, ReadContext& c) {
    if (f.burnSpeedByLevel.empty())
      c.Error("a factory needs burnSpeedByLevel, an entry for every building level from 0");
    for (size_t i = 0; i < f.burnSpeedByLevel.size(); ++i) {
      // Zero is refused here, unlike in a storage's capacities, because the entry is a duration
      // per product. Written as a negated comparison, the test also turns down a NaN, which `<= 0`
      // would let through.
      if (!(f.burnSpeedByLevel[i] > 0)) {
        c.Error("burnSpeedByLevel entry " + std::to_string(i) + " must be above 0 (seconds per product)");
      }
    }
  });

  using game::ResultProducts;
  auto& pile = r.Register<ResultProducts>("ResultProducts");
  pile.Add("building", &ResultProducts::building);
  pile.Add("resourcesWrapper", &ResultProducts::resourcesWrapper);
  pile.Add("minX", &ResultProducts::minX);
  pile.Add("minY", &ResultProducts::minY);
  pile.Add("minZ", &ResultProducts::minZ);
  // Both counts start at 1, while the start position and the distances carry no bound, so a pile
  // may lie at negative coordinates or grow in a negative direction.
  pile.Add("maxInRow", &ResultProducts::maxInRow).AtLeast(1);
  pile.Add("maxRows", &ResultProducts::maxRows).AtLeast(1);
  pile.Add("xDistance", &ResultProducts::xDistance);
  pile.Add("yDistance", &ResultProducts::yDistance);
  pile.Add("zDistance", &ResultProducts::zDistance);
  pile.Add("resourcePrefab", &ResultProducts::resourcePrefab);
  pile.Add("capacityByLevel", &ResultProducts::capacityByLevel);
  pile.Add("warning", &ResultProducts::warning);
  pile.Add("particles", &ResultProducts::particles);
  // Differs from the storage's rule in two ways: the table counts built levels, not levels from 0,
  // and each entry must be at least 1. A table copied over from a storage, such as [0, 10, 20],
  // therefore fails at entry 0. The template is required as well, since the pile has no other
  // source for its products.
  pile.AddRule([](const ResultProducts& p, ReadContext& c) {
    if (!p.resourcePrefab) c.Error("an output pile needs its product template (resourcePrefab)");
    if (p.capacityByLevel.empty()) c.Error("an output pile needs capacityByLevel, an entry for every built level");
    for (size_t i = 0; i < p.capacityByLevel.size(); ++i) {
      if (p.capacityByLevel[i] < 1) c.Error("capacityByLevel entry " + std::to_string(i) + " must be at least 1");
    }
  });

  using game::ResultResource;
  auto& product = r.Register<ResultResource>("ResultResource");
  product.Add("resourceType", &ResultResource::resourceType);
  // A product must be worth at least one unit, so an authored amount of 0 is an error and not an
  // empty product.
  product.Add("amount", &ResultResource::amount).AtLeast(1);
}

}  // namespace

// Ties each economy component to the "type" name that content uses for it. Register returns the
// kind's field list; Add connects a JSON key to a member, AtLeast sets a lower bound on it, and
// AddRule checks what a single field can't show, such as two lists that must match. Rules report
// through the context and carry on, so one load can list several mistakes. Keys are part of the
// content format: renaming one here means changing the content that uses it.
void BindEconomy(ComponentRegistry& r) {
  using game::BuildingSlot;
  auto& slot = r.Register<BuildingSlot>("BuildingSlot");
  slot.Add("id", &BuildingSlot::id);
  slot.Add("assignedBuilding", &BuildingSlot::assignedBuilding);
  slot.Add("selectBuildingArea", &BuildingSlot::selectBuildingArea);
  slot.Add("minWave", &BuildingSlot::minWave).AtLeast(0);
  slot.Add("buildingNeeded", &BuildingSlot::buildingNeeded);
  slot.Add("canvases", &BuildingSlot::canvases);
  // The id is a string without a usable default, so an empty one counts as missing.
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
  b.Add("turretByLevel", &Building::turretByLevel);
  b.Add("storage", &Building::storage);
  b.Add("campfire", &Building::campfire);
  b.Add("factory", &Building::factory);
  b.Add("levels", &Building::levels);
  b.Add("resourceTypes", &Building::resourceTypes);
  b.Add("resourcePrices", &Building::resourcePrices);
  b.Add("canvases", &Building::canvases);
  // Checks the price table against the resource list. The table is written as plain nested arrays
  // but lands in pricesList, one row per entry, with the amounts in levelPrices.
  b.AddRule([](const Building& bd, ReadContext& c) {
    if (bd.buildingTitle.empty()) c.Error("a building needs a buildingTitle");
    if (bd.resourcePrices.pricesList.empty()) c.Error("a building needs a price table (resourcePrices)");
    for (size_t i = 0; i < bd.resourcePrices.pricesList.size(); ++i) {
      // Amounts are matched to resources by position, so each row must be exactly as wide as
      // resourceTypes. With ["WOOD", "STONE"], the row [10, 5] fits, while [10] is reported as 1
      // amount for 2 types. A free level is written as [0, 0], not as an empty row; an empty row
      // passes only when resourceTypes is empty too.
      if (bd.resourcePrices.pricesList[i].levelPrices.size() != bd.resourceTypes.size()) {
        c.Error("price row " + std::to_string(i) + " has " +
                std::to_string(bd.resourcePrices.pricesList[i].levelPrices.size()) + " amounts for " +
                std::to_string(bd.resourceTypes.size()) + " resourceTypes");
      }
    }
    // Compares each entry with those before it, so a single repeat is reported once: in WOOD,
    // STONE, WOOD the match is found at i = 2, k = 0. A third WOOD would match both earlier ones
    // and add two more messages.
    for (size_t i = 0; i < bd.resourceTypes.size(); ++i) {
      for (size_t k = 0; k < i; ++k) {
        if (bd.resourceTypes[k] == bd.resourceTypes[i]) {
          c.Error("resourceTypes names " + std::string(game::NameOf(bd.resourceTypes[i])) +
                  " twice; landings would all count on the first");
        }
      }
    }
  });

  BindProduction(r);

  using game::BuildingArea;
  auto& area = r.Register<BuildingArea>("BuildingArea");
  area.Add("building", &BuildingArea::building);
  ZoneFields(area);

  using game::PurchaseAreaZone;
  auto& purchase = r.Register<PurchaseAreaZone>("PurchaseAreaZone");
  // Content calls the method by this string, in the "call" of a button's onClick for instance. The
  // text is independent of the C++ name, so renaming the method leaves content working, but
  // changing the string does not.
  r.RegisterAction("PurchaseAreaZone.UnlockArea", &PurchaseAreaZone::UnlockArea);
  purchase.Add("lockedArea", &PurchaseAreaZone::lockedArea);
  ZoneFields(purchase);

  using game::BuildingAreaResourceItem;
  auto& label = r.Register<BuildingAreaResourceItem>("BuildingAreaResourceItem");
  label.Add("text", &BuildingAreaResourceItem::text);

  using game::ResourceItemSmall;
  auto& small = r.Register<ResourceItemSmall>("ResourceItemSmall");
  small.Add("resourceType", &ResourceItemSmall::type);  // "type" names the component kind
  // A small item must carry at least one unit, as a product on the output pile does.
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
  // An area is bought once, so its prices are one flat list parallel to resourceTypes, not a row
  // per level as a building has. Two types with prices [20, 5] pass; two types with [20] fail. Two
  // empty lists have equal length and pass this rule.
  la.AddRule([](const LockedArea& a, ReadContext& c) {
    if (a.areaID.empty()) c.Error("a locked area needs an areaID");
    if (a.resourceTypes.size() != a.resourcePrices.size()) c.Error("resourceTypes and resourcePrices differ in length");
  });
}

}  // namespace eh::content
