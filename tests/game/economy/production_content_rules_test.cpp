// Storages and production buildings whose content disagrees with their building are refused at
// load, with an error naming the rule.
#include <functional>

#include "production_fixture.h"

namespace eh::game {
namespace {

// One way to spoil a valid building: breakBuilding edits the default StockedBuilding, or
// breakFiles replaces a written file, and the load has to fail with a message containing `error`.
struct BrokenCase {
  const char* name;
  std::function<void(test::StockedBuilding&)> breakBuilding;
  const char* error;  // part of the message
  // Most cases leave this empty, so the test checks it before the call; calling an empty
  // std::function throws.
  std::function<void(test::ProductionFixture&)> breakFiles = nullptr;
};

class BrokenProduction : public test::ProductionFixture, public ::testing::WithParamInterface<BrokenCase> {};

// The default building loads, so the one change made by the case is what the error must name. Its
// three price rows make levels 0 to 2, which is why a storage list of two entries is refused.
TEST_P(BrokenProduction, IsReportedAtLoad) {
  const BrokenCase& c = GetParam();
  test::StockedBuilding building;
  c.breakBuilding(building);
  WriteProducts();
  // Runs after WriteProducts so that the case's template replaces the valid plank; the other way
  // round the valid one would win.
  if (c.breakFiles) c.breakFiles(*this);
  WriteEconomyLevel(test::SlotJson(building.key, 0, test::StockedBuildingJson(building)));
  Start(1);
  ExpectLevelError(c.error);
}

// The case names become test name suffixes, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenProduction,
    ::testing::Values(
        BrokenCase{"StockCapacityShort", [](auto& s) { s.stockCapacities = "[0, 5]"; },
                   "its storage has 2 capacityByLevel entries for 3 levels"},
        BrokenCase{"TooFewStockPieces", [](auto& s) { s.pieces = 7; },
                   "its storage can hold 8 items but has 7 stock pieces"},
        BrokenCase{"CampfireWithoutItsBurningLog",
                   [](auto& s) {
                     // A campfire needs a piece for one log above its top capacity: 8 + 1 = 9, so
                     // the 8 pieces that are enough for the sawmill fall one short here.
                     s.key = "Campfire";
                     s.type = "CAMPFIRE";
                     s.pieces = 8;
                   },
                   "its storage can hold 9 items but has 8 stock pieces"},
        BrokenCase{"NegativeCapacity", [](auto& s) { s.stockCapacities = "[0, -1, 8]"; },
                   "capacityByLevel entry 1 must be at least 0"},
        BrokenCase{"BurnSpeedZero", [](auto& s) { s.burn = "[0, 4, 2]"; }, "burnSpeedByLevel entry 0 must be above 0"},
        BrokenCase{"BurnSpeedsShort", [](auto& s) { s.burn = "[4, 4]"; },
                   "its factory has 2 burnSpeedByLevel entries for 3 levels"},
        BrokenCase{"PileCapacitiesLong", [](auto& s) { s.pileCapacities = "[10, 20, 30]"; },
                   "its output pile has 3 capacityByLevel entries for 2 built levels"},
        BrokenCase{"PileRowOfNone", [](auto& s) { s.maxInRow = 0; }, "maxInRow must be at least 1"},
        BrokenCase{"ProductWithoutResultResource", [](auto&) {}, "has no ResultResource",
                   [](test::ProductionFixture& f) { f.WriteTemplate("test/plank", R"({"name": "Plank"})"); }},
        BrokenCase{"WorksOnATurret", [](auto& s) { s.type = "TURRET"; }, "only a sawmill or furnace has a factory"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eh::game
