// The game's analytics events: each event's name and parameters, the two global parameters,
// the activation, and the places in the game that report them.
#include "game/analytics/analytics_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "game/economy/economy_fixture.h"
#include "game/economy/locked_area.h"
#include "game/economy/select_building_area.h"
#include "support/recording_analytics.h"

namespace eh::analytics {
// Failure messages show properties as key=value.
inline void PrintTo(const Property& p, std::ostream* out) {
  *out << p.key << "=";
  // PrintToString puts strings in quotes and leaves numbers bare, so a failure shows the text "2"
  // apart from the number 2.
  std::visit([out](const auto& v) { *out << ::testing::PrintToString(v); }, p.value);
}
}  // namespace eh::analytics

namespace eh::game {
namespace {

using analytics::Properties;
using test::BuildingJson;
using test::SlotJson;
using test::ZoneJson;

const char* kAnalytics =
    R"({"name": "Analytics", "components": [{"type": "AnalyticsManager", "sessionTimeout": 300}]})";

// Starts a small level with a recording service; a test then acts on the game and compares what
// the recorder holds.
struct AnalyticsTest : test::EconomyFixture {
  // The test and each engine share this one recorder, so it outlives a restart and its activations
  // add up across levels.
  std::shared_ptr<test::RecordingAnalytics> recorder = std::make_shared<test::RecordingAnalytics>();

  AnalyticsTest() {
    // The hook reads recorder when it runs, not when it is set. A test that wants no service has
    // to clear addServices before it starts the level.
    addServices = [this](Engine& engine) { engine.SetService<analytics::Service>(recorder); };
  }

  // A campfire with a three-level table, an empty turret slot, the firework, a fenced yard and
  // a building that stands in no slot; `analytics` holds the AnalyticsManager objects.
  void StartAnalyticsLevel(const std::string& analytics = kAnalytics) {
    WriteTemplate("test/gun", BuildingJson("GunTower", "TURRET", R"(["WOOD"])", {"[3]", "[4]", "[0]"}, 0));
    StartLevel(SlotJson("Campfire", 0, BuildingJson("Campfire", "CAMPFIRE", R"(["WOOD"])", {"[2]", "[3]", "[0]"})) +
                   "," + SlotJson("TURRET_Slot_1", 10),
               analytics + R"(, {"name": "Yard", "position": [20, 0, 0], "components": [
        {"type": "LockedArea", "areaID": "Yard", "purchaseAreaZone": "./Zone", "resourceTypes": ["WOOD"],
         "resourcePrices": [3], "purchaseStand": "./Stand", "fence": "./Fence"}],
       "children": [)" +
                   ZoneJson("Zone", "PurchaseAreaZone", R"("lockedArea": "..")") +
                   R"(, {"name": "Stand"}, {"name": "Fence"}]}, )" +
                   BuildingJson("Loose", "SAWMILL", R"(["WOOD"])", {"[1]", "[0]"}),
               R"("buildingPrefabs": ["test/gun"], "lockedAreas": ["Yard"])");
  }
  AnalyticsManager& manager() { return *AnalyticsManager::analyticsManager; }
  Building& campfire() { return building("Campfire", "Campfire"); }
  Building& firework() { return building("Firework", "Firework"); }

  // The events recorded since the last call, each with its parameters.
  std::vector<test::RecordingAnalytics::Event> Take() {
    std::vector<test::RecordingAnalytics::Event> events = recorder->events;
    recorder->Clear();
    return events;
  }
  // Properties compare in order, so level_number has to come before campfire_level. The int32_t
  // parameters keep both values numbers, unlike building_level, which is reported as text.
  static Properties Globals(int32_t level, int32_t campfire) {
    return {{"level_number", level}, {"campfire_level", campfire}};
  }
  // own is a copy that gets extended, so one globals list serves many cases: wave_number 4 becomes
  // wave_number 4, level_number 2, campfire_level 3.
  static Properties With(Properties own, const Properties& globals) {
    own.insert(own.end(), globals.begin(), globals.end());
    return own;
  }
};

TEST_F(AnalyticsTest, EachEventCarriesItsParametersInOrderThenTheGlobalOnes) {
  store().Save("currentScene", int32_t{2});
  StartAnalyticsLevel();
  data().waveNumber = 4;
  data().buildingLevels["Campfire"] = 3;
  // The level table says 3 and the component says 1, so each source shows: campfire_level has to
  // come from the table, giving 3, while building_upgraded reports the component's level plus one,
  // giving "2".
  campfire().buildingLevel = 1;
  Building& loose = *scene().Find("Loose")->GetComponent<Building>();
  const Properties globals = Globals(2, 3);

  struct Case {
    std::function<void()> call;
    const char* name;
    Properties parameters;
  };
  // Two kinds of case stand apart: Loose has no slot, so its slot_id is empty yet still present,
  // and the event of SendEvent goes out without the global parameters.
  const Case cases[] = {
      {[&] { manager().WaveStarted(); }, "wave_started", With({{"wave_number", 4}}, globals)},
      {[&] { manager().WaveComplete(); }, "wave_complete", With({{"wave_number", 4}}, globals)},
      {[&] { manager().WaveFailed(true); }, "wave_failed",
       With({{"wave_number", 4}, {"result", "player_dead"}}, globals)},
      {[&] { manager().WaveFailed(false); }, "wave_failed",
       With({{"wave_number", 4}, {"result", "campfire_destroyed"}}, globals)},
      {[&] { manager().LevelComplete(); }, "level_complete", globals},
      {[&] { manager().BuildingBuilt(campfire()); }, "building_built",
       With({{"building_title", "Campfire"}, {"slot_id", "Campfire"}}, globals)},
      {[&] { manager().BuildingUpgraded(campfire()); }, "building_upgraded",
       With({{"building_title", "Campfire"}, {"slot_id", "Campfire"}, {"building_level", "2"}}, globals)},
      {[&] { manager().BuildingBuilt(loose); }, "building_built",
       With({{"building_title", "Loose"}, {"slot_id", ""}}, globals)},
      {[&] { manager().AreaUnlocked("Quarry"); }, "area_unlocked", With({{"area_id", "Quarry"}}, globals)},
      {[&] { manager().TurretSelected("TURRET_Slot_1", "GunTower"); }, "turret_selected",
       With({{"slot_id", "TURRET_Slot_1"}, {"turret_type", "GunTower"}}, globals)},
      {[&] { manager().TutorialStepComplete(5); }, "tutorial_step", With({{"step_number", 5}}, globals)},
      {[&] { manager().SendEvent(); },
       "video_ads_started",
       {{"ad_type", "interstitial"}, {"placement", "end_level"}, {"result", "start"}, {"connection", "true"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what the level start or the case before recorded, so the one event and the one send
    // belong to this call.
    recorder->Clear();
    c.call();
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].name, c.name);
    EXPECT_EQ(recorder->events[0].properties, c.parameters);
    EXPECT_EQ(recorder->sends, std::vector<size_t>{1}) << "sent at once, after the report";
  }
}

TEST_F(AnalyticsTest, GlobalsAreZeroWithoutTheirKeys) {
  struct Case {
    const char* what;
    std::function<void(save::Store&)> save;
  };
  // The second case stores a bool where an int32_t belongs: the key is present but its type is
  // wrong, and level_number still has to be 0.
  const Case cases[] = {
      {"no currentScene yet", [](save::Store&) {}},
      {"a damaged currentScene", [](save::Store& s) { s.Save("currentScene", true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass begins without the key and saves before the level starts, so nothing of the pass
    // before is left for the level to read.
    store().Delete("currentScene");
    c.save(store());
    StartAnalyticsLevel();
    // Checks that the start-up put the campfire in the table; otherwise the erase would do nothing
    // and the 0 would prove little.
    ASSERT_EQ(data().buildingLevels.count("Campfire"), 1u);
    data().buildingLevels.erase("Campfire");  // a level without a campfire
    recorder->Clear();
    manager().LevelComplete();
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].properties, Globals(0, 0));
  }
}

TEST_F(AnalyticsTest, EveryLevelActivatesTheServiceOnceWithItsSessionTimeout) {
  StartAnalyticsLevel();
  // A second manager (the level rules refuse one in content) gives way to the level's.
  scene().CreateObject("Analytics2").AddComponent<AnalyticsManager>().sessionTimeout = 60;
  // Gives the second object a frame to remove itself; had it reached the service, the recorder
  // would hold another activation.
  runner().Frame();
  ASSERT_EQ(recorder->activations.size(), 1u) << "the second manager gives way to the first";
  EXPECT_EQ(recorder->activations[0].sessionTimeout, 300);
  EXPECT_EQ(scene().Find("Analytics2"), nullptr);
  // The recorder isn't cleared before this, so the count goes from 1 to 2: one activation for each
  // level start.
  Restart();
  EXPECT_EQ(recorder->activations.size(), 2u);
}

TEST_F(AnalyticsTest, ARunWithoutTheServiceReportsNothingAndPlaysOn) {
  addServices = nullptr;
  StartAnalyticsLevel();
  manager().WaveStarted();
  campfire().Upgrade();
  EXPECT_EQ(campfire().buildingLevel, 1);
  EXPECT_TRUE(recorder->events.empty());
}

TEST_F(AnalyticsTest, PayingForABuildingReportsItBuilt) {
  // Holds the 2 that the campfire's first level costs, stored before the start so that the level
  // loads it.
  store().Save("resourcesBalance", save::IntList{0, 2, 0, 0, 0, 0});
  StartAnalyticsLevel();
  recorder->Clear();
  // The test calls no upgrade itself: standing at the campfire's slot is what lets the payment run
  // until the level reaches 1.
  PlacePlayer({0, 0, 0});
  runner().RunUntil([&] { return campfire().buildingLevel == 1; }, 3.0);
  ASSERT_EQ(campfire().buildingLevel, 1);
  const auto events = Take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "building_built");
  // The campfire's level in the globals is the one before the upgrade, as the event is reported
  // on the way up.
  EXPECT_EQ(events[0].properties, With({{"building_title", "Campfire"}, {"slot_id", "Campfire"}}, Globals(0, 0)));
}

TEST_F(AnalyticsTest, EachUpgradeReportsTheLevelItReaches) {
  StartAnalyticsLevel();
  recorder->Clear();
  campfire().Upgrade();
  campfire().Upgrade();
  firework().Upgrade();  // built
  firework().Upgrade();  // loaded
  firework().Upgrade();  // launched: level 3, stored as 1
  // The launch puts the level back to 1, yet its event below says 3, so the report has to carry
  // the level reached before that.
  ASSERT_EQ(firework().buildingLevel, 1);
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& e : Take()) {
    const auto& title = std::get<std::string>(e.properties[0].value);
    // Index 2 exists in both kinds of event: after title and slot comes building_level in an
    // upgrade, but the numeric level_number in a build. The key is therefore checked before
    // std::get, which throws on the wrong type.
    got.emplace_back(
        e.name,
        title + (e.properties[2].key == "building_level" ? " " + std::get<std::string>(e.properties[2].value) : ""));
  }
  const std::vector<std::pair<std::string, std::string>> want = {
      {"building_built", "Campfire"},      {"building_upgraded", "Campfire 2"}, {"building_built", "Firework"},
      {"building_upgraded", "Firework 2"}, {"building_upgraded", "Firework 3"},
  };
  EXPECT_EQ(got, want);
}

TEST_F(AnalyticsTest, ChoosingATurretReportsTheSlotAndTheTemplatesOwnTitle) {
  StartAnalyticsLevel();
  recorder->Clear();
  auto& select = *scene().Find("Slots/TURRET_Slot_1/Select")->GetComponent<SelectBuildingArea>();
  // The saved key joins slot and title, TURRET_Slot_1_GunTower, but the event has to name the
  // template's plain title, GunTower.
  select.AssignBuilding(gameData().buildingPrefabs.at(0));
  ASSERT_EQ(data().buildingLevels.count("TURRET_Slot_1_GunTower"), 1u) << "placed and saved";
  const auto events = Take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "turret_selected");
  EXPECT_EQ(events[0].properties, With({{"slot_id", "TURRET_Slot_1"}, {"turret_type", "GunTower"}}, Globals(0, 0)));
}

TEST_F(AnalyticsTest, UnlockingAnAreaReportsItOnceAndAnOpenAreaNeverAgain) {
  StartAnalyticsLevel();
  recorder->Clear();
  scene().Find("Yard")->GetComponent<LockedArea>()->AreaUnlocked();
  // Leaves time for a late or second report to arrive before the count is taken.
  runner().Advance(2);
  const auto events = Take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "area_unlocked");
  EXPECT_EQ(events[0].properties, With({{"area_id", "Yard"}}, Globals(0, 0)));
  Restart();
  runner().Advance(1);
  for (const auto& e : Take()) EXPECT_NE(e.name, "area_unlocked");
}

TEST_F(AnalyticsTest, TheShippedLevelActivatesAnalytics) {
  StartShipped();
  ASSERT_TRUE(AnalyticsManager::analyticsManager);
  ASSERT_EQ(recorder->activations.size(), 1u);
  // This 300 comes from the shipped level's own content, not from kAnalytics.
  EXPECT_EQ(recorder->activations[0].sessionTimeout, 300);
}

}  // namespace
}  // namespace eh::game
