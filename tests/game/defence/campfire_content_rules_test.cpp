// A campfire whose content disagrees with its building, the registry or its indicator is refused
// at load, with an error naming the rule.
#include <functional>

#include "campfire_fixture.h"

namespace eh::game {
namespace {

// One way to break the level. The first text becomes the test's name, and the remaining members
// replace or change parts of the valid campfire level.
struct BrokenCase {
  const char* name;
  const char* campfire;  // merged into the Campfire component
  // Changes the finished building object for what a merge into the Campfire component cannot
  // reach, such as another component or a child. Null means no change.
  std::function<void(content::Json&)> edit;
  const char* error;  // part of the message
  // The defaults of the last two members are the valid scene and registry, so a case names them
  // only when it breaks one of them.
  std::string objects = test::CampfireSceneJson();
  std::string gameData = test::kCampfireGameData;
};

class BrokenCampfire : public test::CampfireFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenCampfire, IsReportedAtLoad) {
  const BrokenCase& c = GetParam();
  // The case's text and edit go into the building, its objects and registry text into the level
  // around it. The error is looked for after the start, since the content is checked at load.
  WriteCampfireLevel(test::CampfireBuildingJson(c.campfire, c.edit), c.objects, c.gameData);
  Start(1);
  ExpectLevelError(c.error);
}

// Returns a reference into the given object, so assigning through it changes the building itself.
// It takes the child's first component, and it throws if the child is missing, so that a changed
// fixture cannot leave a case without its edit.
content::Json& StorageOf(content::Json& b) {
  for (content::Json& child : b["children"]) {
    if (child["name"] == "Storage") return child["components"][0];
  }
  throw std::logic_error("no storage");
}
content::Json& IndicatorOf(content::Json& b) {
  for (content::Json& child : b["children"]) {
    if (child["name"] == "Indicator") return child["components"][0];
  }
  throw std::logic_error("no indicator");
}

// Each case departs from the valid level in one point. HealthShort, for example, gives 3 health
// values to a building with 4 price rows. TwoLightings appends a second object to the scene text,
// which is why its text begins with a comma. The function at the end supplies the test names,
// which must be unique and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCampfire,
    ::testing::Values(
        BrokenCase{"HealthShort", R"({"healthByLevel": [30, 30, 50]})", nullptr,
                   "campfire 'Campfire' has 3 healthByLevel entries for 4 levels"},
        BrokenCase{"HealthLong", R"({"healthByLevel": [30, 30, 50, 80, 90]})", nullptr,
                   "has 5 healthByLevel entries for 4 levels"},
        BrokenCase{"NoHealthAtLevel0", R"({"healthByLevel": [0, 30, 50, 80]})", nullptr,
                   "healthByLevel entry 0 must be above 0"},
        BrokenCase{"NegativeHealth", R"({"healthByLevel": [30, -1, 50, 80]})", nullptr,
                   "healthByLevel entry 1 must be above 0"},
        BrokenCase{"LogCapacitiesShort", "{}",
                   [](content::Json& b) { StorageOf(b)["capacityByLevel"] = content::Json::parse("[0, 4, 6]"); },
                   "its storage has 3 capacityByLevel entries for 4 levels"},
        BrokenCase{"LogsBurnInNoTime", R"({"burnSpeed": 0})", nullptr, "burnSpeed must be above 0"},
        BrokenCase{"BuildingDoesNotNameIt", "{}", [](content::Json& b) { b["components"][0].erase("campfire"); },
                   "its building must name it back"},
        BrokenCase{"AnotherStorage", R"({"storage": null})", nullptr, "must burn the logs of its building's storage"},
        BrokenCase{"NoGauge", R"({"lightBar": null})", nullptr, "needs its light bar (lightBar)"},
        BrokenCase{"TooManyFires", R"({"fireParticlesByLevel": [null, null, null, null, null]})", nullptr,
                   "has 5 fireParticlesByLevel entries for 4 levels"},
        BrokenCase{"IndicatorChecksItself", "{}",
                   [](content::Json& b) { IndicatorOf(b)["pointsToCheck"] = content::Json::parse(R"(["./Normal"])"); },
                   "pointsToCheck entry 0 moves with the indicator"},
        BrokenCase{"RegistryWithoutTheCampfire", "{}", nullptr, "GameData must name the level's campfire (campfire)",
                   test::CampfireSceneJson(), R"("lightController": "Lighting", "mainCamera": "Camera")"},
        BrokenCase{
            "TwoLightings", "{}", nullptr, "a level holds exactly one LightController, this one has 2",
            test::CampfireSceneJson() + R"(, {"name": "Lighting2", "components": [{"type": "LightController"}]})"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eh::game
