// Content the economy cannot work with is refused at load with an error naming the rule.
#include <functional>

#include "economy_fixture.h"

namespace eh::game {
namespace {

using test::BuildingJson;
using test::SlotJson;

// Breaks a working campfire level in one way per case and expects the load to report it.
// BrokenEconomy writes the level and its templates through the fixture, reads the level back as
// JSON and hands it to the case's breakIt. That callback edits the JSON in place or overwrites a
// template on disk, which is why it gets the fixture too. The level is written again and started
// only afterwards, so either kind of damage is in place when loading begins.
struct BrokenCase {
  const char* name;
  std::function<void(test::EconomyFixture&, content::Json& level)> breakIt;
  const char* error;  // part of the message
};

// Reached by position: root 2 is Slots, its child 0 the first slot, and the slot's child 0 the
// Select zone, which puts the building at 1. Reordering the JSON in SlotJson or WriteEconomyLevel
// would make the cases edit another object.
content::Json& Campfire(content::Json& level) { return level["objects"][2]["children"][0]["children"][1]; }
// GameData, which follows PlayerData and SavingManager on the Systems root.
content::Json& Registry(content::Json& level) { return level["objects"][0]["components"][2]; }

class BrokenEconomy : public test::EconomyFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenEconomy, IsReportedAtLoad) {
  WriteEconomyLevel(
      SlotJson("Campfire", 0, BuildingJson("Campfire", "CAMPFIRE", R"(["WOOD"])", {"[3]", "[4]", "[0]"})));
  content::Json level = ReadLevel();
  GetParam().breakIt(*this, level);
  WriteLevel(1, level.dump());
  Start(1);
  ExpectLevelError(GetParam().error);
}

// Must run after WriteEconomyLevel, which writes the valid test/item_WOOD that this replaces.
void ItemTemplate(test::EconomyFixture& f, const std::string& json) { f.WriteTemplate("test/item_WOOD", json); }

// A case's name becomes part of its gtest name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenEconomy,
    ::testing::Values(
        BrokenCase{"BuildZoneBesideTheModel",
                   [](auto&, content::Json& l) {
                     // UpgradeZone is a sibling of Levels, so it lies outside L0. Clearing
                     // upgradeArea below keeps one zone from filling both roles.
                     Campfire(l)["components"][0]["buildingArea"] = "./UpgradeZone";
                     Campfire(l)["components"][0]["upgradeArea"] = nullptr;
                   },
                   "its build zone must lie under its level-0 model"},
        BrokenCase{"UpgradeZoneShown", [](auto&, content::Json& l) { Campfire(l)["children"][1]["active"] = true; },
                   "its upgrade zone starts hidden"},
        BrokenCase{"ZoneWithoutBuilding",
                   [](auto&, content::Json& l) { Campfire(l)["children"][1]["components"][0]["building"] = nullptr; },
                   "zone 'UpgradeZone' needs the building it pays into"},
        BrokenCase{"NoLabel", [](auto&, content::Json& l) { Registry(l).erase("buildingAreaResourceItem"); },
                   "needs its price label template"},
        BrokenCase{"TooFewItems", [](auto&, content::Json& l) { Registry(l)["resourcesSmallItemPrefabs"].erase(5); },
                   "needs one entry per ResourceType"},
        BrokenCase{"ItemOfTheWrongResource",
                   [](auto& f, content::Json&) {
                     // WOOD is index 1 in kResources, hence entry 1 in the message.
                     ItemTemplate(f, R"({"name": "Item", "tag": "ResourceItemSmall", "components": [
                       {"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "isTrigger": true},
                       {"type": "ResourceItemSmall", "resourceType": "STONE"}]})");
                   },
                   "resourcesSmallItemPrefabs entry 1 carries STONE"},
        BrokenCase{"ItemWithoutBody",
                   [](auto& f, content::Json&) {
                     ItemTemplate(f, R"({"name": "Item", "tag": "ResourceItemSmall", "components": [
                       {"type": "SphereCollider", "isTrigger": true}, {"type": "ResourceItemSmall", "resourceType": "WOOD"}]})");
                   },
                   "needs a (kinematic) Rigidbody"},
        BrokenCase{"ItemUntagged",
                   [](auto& f, content::Json&) {
                     ItemTemplate(f, R"({"name": "Item", "components": [{"type": "Rigidbody", "isKinematic": true},
                       {"type": "SphereCollider", "isTrigger": true}, {"type": "ResourceItemSmall", "resourceType": "WOOD"}]})");
                   },
                   "tagged \"ResourceItemSmall\""},
        BrokenCase{"LoopingEffect",
                   [](auto& f, content::Json&) {
                     // The fixture's own test/pop sets looping to false; leaving the field out is
                     // enough to be refused.
                     f.WriteTemplate("test/pop", R"({"name": "Pop", "components": [{"type": "ParticleSystem"}]})");
                   },
                   "levelUpParticles must not loop"},
        BrokenCase{"UnknownTypeIcon",
                   [](auto&, content::Json& l) {
                     Registry(l)["turretTypeIcons"] = {"Gold", "Wood", "Stone", "Ore", "Plank", "Laser"};
                   },
                   "turretTypeIcons entry 5: no icon named 'Laser'"},
        BrokenCase{"TemplateWithAShownUpgradeZone",
                   [](auto& f, content::Json& l) {
                     content::Json tower =
                         content::Json::parse(BuildingJson("Tower", "TURRET", R"(["WOOD"])", {"[1]", "[0]"}));
                     tower["children"][1]["active"] = true;
                     f.WriteTemplate("test/tower", tower.dump());
                     // The message calls the template 'tower' after its path, not after the
                     // object's name, Tower.
                     Registry(l)["buildingPrefabs"] = {"test/tower"};
                   },
                   "buildingPrefabs entry 0 ('tower'): its upgrade zone starts hidden"},
        BrokenCase{"ResourceTwiceInAPrice",
                   [](auto&, content::Json& l) {
                     Campfire(l)["components"][0]["resourceTypes"] = {"WOOD", "WOOD"};
                     // Each row gets a second column to match the two types, so the repeated WOOD
                     // is what is wrong here.
                     Campfire(l)["components"][0]["resourcePrices"] = {{1, 2}, {1, 2}, {0, 0}};
                   },
                   "names WOOD twice"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eh::game
