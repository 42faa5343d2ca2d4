/*
 * Checks how a level start turns the store into game state, and what it writes back. Most of the
 * work is done by preparing keys in store(), starting level 1 and reading data() and the scene's
 * slots and chests. Keys must be saved before the start, because the load is what applies, repairs
 * or replaces them. The fixture's level has one turret template and a turret slot with a building
 * of its own, so that saved slots can be placed and replaced. Clearing the saves and revealing
 * slots during play are tested on a running level.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/economy/building.h"
#include "game/economy/building_slot.h"
#include "game/gathering/chest.h"
#include "game/level_fixture.h"

namespace eh::game {
namespace {

// The list of keys that the first-start and clear tests go through. A key missing here would go
// unnoticed by both, and the order matters because the first-start test collects the present keys
// in this order.
const char* const kAllKeys[] = {"music",
                                "sound",
                                "vibrations",
                                "waveNumber",
                                "campfireHealth",
                                "resourcesBalance",
                                "buildingLevels",
                                "buildingSlots",
                                "buildingResourcesLoaded",
                                "buildingResourcesProduced",
                                "buildingStorageLoad",
                                "lockedAreaResourcesLoaded",
                                "openedChests",
                                "waveChestReward",
                                "unlockAreas",
                                "currentTutorialStep",
                                "currentScene"};

// A turret template at index 0 of buildingPrefabs.
constexpr const char* kGunTower = R"({"name": "GunTower", "components": [{"type": "Building",
  "buildingTitle": "GunTower", "buildingType": "TURRET", "gamedataID": 0, "levels": "Levels",
  "resourceTypes": ["GOLD"], "resourcePrices": [[10], [20]]}],
  "children": [{"name": "Levels", "children": [{"name": "L0"}, {"name": "L1"}]}]})";

// Writes the template and the level but does not start them, so that each test can fill the store
// first.
struct SavingTest : ::testing::Test, test::LevelFixture {
  SavingTest() {
    WriteTemplate("turrets/gun_tower", kGunTower);
    // A turret slot with an authored building, which a saved turret replaces at load.
    const std::string authoredTurretSlot = R"({"name": "TURRET_Slot_3", "components": [{"type": "BuildingSlot",
      "id": "TURRET_Slot_3", "assignedBuilding": "./Sentry"}],
      "children": [{"name": "Sentry", "components": [{"type": "Building", "buildingTitle": "Sentry",
        "buildingType": "TURRET", "levels": "./Levels", "resourceTypes": ["GOLD"], "resourcePrices": [[1]]}],
        "children": [{"name": "Levels", "children": [{"name": "L0"}]}]}]})";
    // buildingPrefabs lives on GameData: patch it into the level's registry.
    std::string level = test::SmallLevel(authoredTurretSlot);
    // This text has to occur in the level's JSON exactly as written, spaces included, because the
    // insert position is worked out from where it is found. The new member goes directly behind it
    // and brings its own trailing comma, which keeps the object valid.
    const std::string anchor = R"("type": "GameData",)";
    level.insert(level.find(anchor) + anchor.size(), R"( "buildingPrefabs": ["turrets/gun_tower"],)");
    WriteLevel(1, level);
  }
  // Starts level 1 and requires that its content loads without errors. A failed ASSERT leaves only
  // this helper, not the test that called it. Calling it again starts the level anew on the same
  // store, which the tests with several cases rely on.
  void StartChecked() {
    Start(1);
    ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  }
  // The slots' object names equal their ids, so one string serves for both. The slot must exist,
  // since neither lookup is checked for null.
  BuildingSlot& SlotAt(const std::string& id) { return *scene().Find("Slots/" + id)->GetComponent<BuildingSlot>(); }
};

TEST_F(SavingTest, FirstStartWritesExactlyThreeKeys) {
  StartChecked();
  std::vector<std::string> present;
  for (const char* key : kAllKeys) {
    if (store().Exists(key)) present.push_back(key);
  }
  // The order is that of kAllKeys, not the order in which the start wrote the keys.
  EXPECT_EQ(present, (std::vector<std::string>{"waveNumber", "resourcesBalance", "buildingLevels"}));
  EXPECT_EQ(*store().Load<int32_t>("waveNumber"), 0);
  EXPECT_EQ(*store().Load<save::IntList>("resourcesBalance"), save::IntList(6, 0));
  // Slot Init at start-up keeps every authored building at level 0 and adds nothing.
  EXPECT_EQ(*store().Load<save::IntMap>("buildingLevels"),
            (save::IntMap{{"Campfire", 0}, {"Firework", 0}, {"Sawmill", 0}, {"Sentry", 0}}));
  EXPECT_TRUE(data().music && data().sound && data().vibrations);
  EXPECT_EQ(data().waveChestReward, 0);
  EXPECT_TRUE(data().openedChests.empty());
}

TEST_F(SavingTest, RestartContinuesFromTheLastWrites) {
  StartChecked();
  data().BalanceChanged(ResourceType::WOOD, 4);
  data().SetBuildingLevel("Campfire", 1);
  data().ChestOpened("c1");
  // The building level and the chest are stored at once, but the balance needs this quiet second.
  // Without it the restart would bring back the zeros written by the first start.
  runner().Advance(1.0);  // the balance save
  Start(1);               // the game is started again on the same store
  EXPECT_EQ(data().resourcesBalance, (ResourceList{0, 4, 0, 0, 0, 0}));
  EXPECT_EQ(data().buildingLevels.at("Campfire"), 1);
  EXPECT_FALSE(scene().Find("Chests/Chest1")->activeSelf());
  EXPECT_TRUE(scene().Find("Chests/Chest2")->activeSelf());
  EXPECT_TRUE(scene().Find("Slots/Sawmill")->activeSelf()) << "its needed campfire is built now";
  EXPECT_EQ(scene().Find("Slots/Campfire/Campfire")->GetComponent<Building>()->buildingLevel, 1);
}

TEST_F(SavingTest, ClearSavesKeepsSettingsTutorialStepAndCurrentScene) {
  StartChecked();
  // A first start does not store the three settings, so they are written here. Otherwise there
  // would be nothing to show that clearing keeps them.
  SavingManager::savingManager->SaveSettings();
  data().NextTutorialStep();
  store().Save("currentScene", 3);
  data().AddChestReward(4);
  data().UnlockArea("North");
  SavingManager::savingManager->ClearSaves();
  for (const char* key : kAllKeys) {
    // Copied to a string so that the comparisons below look at the text and not at pointers.
    const std::string k = key;
    const bool kept =
        k == "music" || k == "sound" || k == "vibrations" || k == "currentTutorialStep" || k == "currentScene";
    EXPECT_EQ(store().Exists(key), kept) << key;
  }
}

TEST_F(SavingTest, SavedSlotsPlaceTurretsAndLeaveAuthoredBuildingsOfOtherKinds) {
  // The value is the index into buildingPrefabs, 0 being the gun tower. The three entries cover an
  // empty turret slot, a turret slot with its own building, and a slot of another kind.
  store().Save("buildingSlots", save::IntMap{{"TURRET_Slot_1", 0}, {"TURRET_Slot_3", 0}, {"Campfire", 0}});
  store().Save("buildingLevels", save::IntMap{{"Campfire", 0}, {"Firework", 0}, {"Sawmill", 0}});
  StartChecked();
  GameObject* placed = SlotAt("TURRET_Slot_1").assignedBuilding.get();
  ASSERT_TRUE(placed);
  // The title of a placed turret is the slot's id, an underscore and the template's title. This
  // keeps the level keys of equal turrets in different slots apart.
  EXPECT_EQ(placed->GetComponent<Building>()->buildingTitle, "TURRET_Slot_1_GunTower");
  EXPECT_FALSE(SlotAt("TURRET_Slot_1").selectBuildingArea->activeSelf());
  EXPECT_EQ(data().buildingLevels.at("TURRET_Slot_1_GunTower"), 0) << "Init of the placed turret saved level 0";

  // Only the slot's reference changes to the new turret. The authored Sentry is no longer assigned
  // but can still be found under the slot.
  GameObject* replaced = SlotAt("TURRET_Slot_3").assignedBuilding.get();
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->GetComponent<Building>()->buildingTitle, "TURRET_Slot_3_GunTower");
  EXPECT_NE(scene().Find("Slots/TURRET_Slot_3/Sentry"), nullptr) << "the authored one stays in the scene";

  EXPECT_EQ(SlotAt("Campfire").assignedBuilding->name(), "Campfire") << "not a turret slot: the save is ignored";
  EXPECT_FALSE(store().Exists("campfireHealth"));
}

TEST_F(SavingTest, SavedSlotWithAnUnknownTemplateKeepsTheSlotAsAuthored) {
  // The registry holds a single template, at index 0, so index 7 names none.
  store().Save("buildingSlots", save::IntMap{{"TURRET_Slot_1", 7}});
  LogCapture log;
  StartChecked();
  EXPECT_EQ(log.Count("TURRET_Slot_1", LogLevel::Error), 1);
  EXPECT_FALSE(SlotAt("TURRET_Slot_1").assignedBuilding);
  EXPECT_TRUE(SlotAt("TURRET_Slot_1").selectBuildingArea->activeSelf());
  EXPECT_EQ(data().buildingSlots.at("TURRET_Slot_1"), 7) << "the saved entry itself is kept";
}

TEST_F(SavingTest, SlotVisibilityAtLoad) {
  struct Case {
    int waveNumber;
    int campfireLevel;
    bool turret2Shown;  // minWave 2
    bool sawmillShown;  // needs "Campfire"
  };
  // The two conditions are independent. Wave 1 is below minWave 2 and wave 2 meets it, while a
  // campfire saved at level 0 does not count as built and one at level 1 does. The last row meets
  // both.
  const Case cases[] = {{1, 0, false, false}, {2, 0, true, false}, {0, 1, false, true}, {3, 2, true, true}};
  for (const Case& c : cases) {
    // The store carries over from case to case, so both keys are overwritten before each start.
    store().Save("waveNumber", c.waveNumber);
    store().Save("buildingLevels", save::IntMap{{"Campfire", c.campfireLevel}, {"Firework", 0}, {"Sawmill", 0}});
    StartChecked();
    EXPECT_EQ(scene().Find("Slots/TURRET_Slot_2")->activeSelf(), c.turret2Shown) << c.waveNumber;
    EXPECT_EQ(scene().Find("Slots/Sawmill")->activeSelf(), c.sawmillShown) << c.campfireLevel;
  }
}

TEST_F(SavingTest, OpenedChestsStayHiddenEvenWhenListedTwice) {
  store().Save("openedChests", save::StringList{"c2", "c2"});
  StartChecked();
  EXPECT_TRUE(scene().Find("Chests/Chest1")->activeSelf());
  EXPECT_FALSE(scene().Find("Chests/Chest2")->activeSelf());
}

TEST_F(SavingTest, DamagedKeyCostsThatKeyOnly) {
  // A bool stands where the load expects an integer. That costs one error and the default 0, and
  // the chest list saved next to it still has to take effect.
  store().Save("waveNumber", true);  // stored as the wrong type
  store().Save("openedChests", save::StringList{"c1"});
  LogCapture log;
  StartChecked();
  EXPECT_EQ(log.Count("waveNumber", LogLevel::Error), 1);
  EXPECT_EQ(data().waveNumber, 0);
  EXPECT_EQ(*store().Load<int32_t>("waveNumber"), 0) << "its default is written back";
  EXPECT_FALSE(scene().Find("Chests/Chest1")->activeSelf()) << "the other keys load";
}

TEST_F(SavingTest, StoredBalanceIsPaddedOrCutToSixEntries) {
  struct Case {
    save::IntList stored;
    ResourceList loaded;
  };
  // Three entries are filled up with zeros to six, and of eight entries the last two are dropped.
  // Either way one warning is expected for the start.
  const Case cases[] = {{{1, 2, 3}, {1, 2, 3, 0, 0, 0}}, {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6}}};
  for (const Case& c : cases) {
    store().Save("resourcesBalance", c.stored);
    // Created inside the loop so that each case counts only its own warning.
    LogCapture log;
    StartChecked();
    EXPECT_EQ(data().resourcesBalance, c.loaded);
    EXPECT_EQ(log.Count("save key 'resourcesBalance'", LogLevel::Warn), 1) << "the line names the key";
  }
}

TEST_F(SavingTest, CheckSlotsToUnlockRevealsWaitingSlotsAfterTheirFlight) {
  StartChecked();
  GameObject& sawmill = *scene().Find("Slots/Sawmill");
  ASSERT_FALSE(sawmill.activeSelf());
  gameData().CheckSlotsToUnlock("Campfir");  // exact text only
  gameData().CheckSlotsToUnlock("Campfire");
  // The two checks enclose the end of the flight: at 1.48 s the slot is still hidden, and at 1.52
  // s it must be visible.
  runner().Advance(1.48);
  EXPECT_FALSE(sawmill.activeSelf());
  runner().Advance(0.04);
  EXPECT_TRUE(sawmill.activeSelf());
  EXPECT_FALSE(sawmill.GetComponent<BuildingSlot>()->selectBuildingArea->activeSelf())
      << "the revealed slot was initialised: its building shows, its select zone does not";
}

}  // namespace
}  // namespace eh::game

namespace eh::game {
namespace {

// Values below 0 become 0 and values above 1,000,000,000 become that limit, in single numbers as
// well as inside lists and maps, while valid neighbours stay: {kMin, 4, kMax, -1, 0, 0} loads as
// {0, 4, 1000000000, 0, 0, 0}.
TEST_F(SavingTest, CountsOutsideTheirRangeAreRepairedAtLoadNamingTheKey) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  store().Save("resourcesBalance", save::IntList{kMin, 4, kMax, -1, 0, 0});
  store().Save("buildingResourcesLoaded", save::IntListMap{{"Campfire", {kMin}}});
  store().Save("lockedAreaResourcesLoaded", save::IntListMap{{"Yard", {-3, 2}}});
  store().Save("buildingStorageLoad", save::IntMap{{"Campfire", -7}});
  store().Save("buildingResourcesProduced", save::IntMap{{"Sawmill", kMax}});
  store().Save("waveChestReward", kMin);
  store().Save("waveNumber", -2);
  LogCapture log;
  StartChecked();
  EXPECT_EQ(data().resourcesBalance, (ResourceList{0, 4, 1'000'000'000, 0, 0, 0}));
  EXPECT_EQ(data().buildingResourcesLoaded.at("Campfire"), save::IntList{0});
  EXPECT_EQ(data().lockedAreaResourcesLoaded.at("Yard"), (save::IntList{0, 2}));
  EXPECT_EQ(data().buildingStorageLoad.at("Campfire"), 0);
  EXPECT_EQ(data().buildingResourcesProduced.at("Sawmill"), 1'000'000'000);
  EXPECT_EQ(data().waveChestReward, 0);
  EXPECT_EQ(data().waveNumber, 0);
  for (const char* key : {"resourcesBalance", "buildingResourcesLoaded", "lockedAreaResourcesLoaded",
                          "buildingStorageLoad", "buildingResourcesProduced", "waveChestReward", "waveNumber"}) {
    // The warning comes once per key, not once per bad entry: resourcesBalance has three entries
    // out of range and is still reported once.
    EXPECT_EQ(log.Count(Format("save key '{}'", key), LogLevel::Warn), 1) << key;
  }
  // What the player does next no longer overflows (the sanitizer build checks the sums).
  data().BalanceChanged(ResourceType::STONE, 5);
  // The limit leaves room above it: 1,000,000,005 fits into an int32_t, whose maximum is
  // 2,147,483,647, whereas the stored kMax plus 5 would not.
  EXPECT_EQ(data().resourcesBalance[2], 1'000'000'005);
}

}  // namespace
}  // namespace eh::game
