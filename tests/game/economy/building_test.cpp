// Building levels: restoring them at start, the upgrade with its feedback and the next zone, the
// firework's cycle, and the campfire's downgrade.
#include "economy_fixture.h"
#include "engine/haptics/haptics.h"
#include "engine/render/particle_system.h"
#include "game/player/camera_movement.h"

namespace eh::game {
namespace {

using test::BuildingJson;
using test::SlotJson;

// Row n is the price of leaving level n: 3 to build, 4 to upgrade. The last row belongs to the top
// level, where no zone is offered, so its 0 is never charged.
const std::vector<std::string> kThreeRows = {"[3]", "[4]", "[0]"};

struct BuildingTest : test::EconomyFixture {
  // Reads the store and not the building, so a level changed in memory but not saved fails the
  // check.
  int32_t SavedLevel(const std::string& key) { return store().Load<save::IntMap>("buildingLevels")->at(key); }
  // The index of the one level model shown.
  int ShownModel(Building& b) {
    // Stays -1 when no model is active. A second active model fails the test on the spot instead
    // of quietly replacing the first.
    int shown = -1;
    const auto& models = b.levels->transform().children();
    for (size_t i = 0; i < models.size(); ++i) {
      if (models[i]->gameObject().activeSelf()) {
        EXPECT_EQ(shown, -1) << "one model at a time";
        shown = static_cast<int>(i);
      }
    }
    return shown;
  }
  int Effects() {
    int n = 0;
    // An object being destroyed can still be listed among the roots, so those already on their way
    // out are not counted.
    for (GameObject* root : scene().roots()) n += root->name() == "Pop" && !root->isDestroying();
    return n;
  }
};

TEST_F(BuildingTest, AKeyWithoutASavedLevelStartsAtZeroAndSavesIt) {
  // The saved map exists but has no entry for the sawmill, which is a different case from having
  // no save at all.
  store().Save("buildingLevels", save::IntMap{{"Firework", 0}});  // a save made before the sawmill existed
  StartLevel(SlotJson("Sawmill", 0, BuildingJson("Sawmill", "SAWMILL", R"(["WOOD"])", kThreeRows)));
  Building& mill = building("Sawmill", "Sawmill");
  EXPECT_EQ(mill.buildingLevel, 0);
  EXPECT_EQ(SavedLevel("Sawmill"), 0);
  EXPECT_EQ(ShownModel(mill), 0);
  EXPECT_TRUE(buildZone(mill).gameObject().activeInHierarchy());
  EXPECT_FALSE(upgradeZone(mill).gameObject().activeSelf());
}

struct InitCase {
  const char* name;
  int rows;
  int32_t level;
  bool upgradeZone;           // shown after Init
  std::vector<int32_t> owed;  // the shown zone's remainders
};

class BuildingInit : public BuildingTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(BuildingInit, OffersTheZoneOfTheSavedLevel) {
  const InitCase& c = GetParam();
  std::vector<std::string> rows;
  // Prices of 10, 11, 12 and so on make each row recognisable: a remainder of 11 can come only
  // from row 1, so the test sees which level the zone was filled for.
  for (int i = 0; i < c.rows; ++i) rows.push_back("[" + std::to_string(10 + i) + "]");
  store().Save("buildingLevels", save::IntMap{{"Tower", c.level}, {"Firework", 0}});
  StartLevel(SlotJson("Tower", 0, BuildingJson("Tower", "TURRET", R"(["STONE"])", rows)));
  Building& tower = building("Tower", "Tower");
  EXPECT_EQ(tower.buildingLevel, c.level);
  EXPECT_EQ(ShownModel(tower), c.level);
  EXPECT_EQ(upgradeZone(tower).gameObject().activeSelf(), c.upgradeZone);
  // Level 0 is paid at the build zone and later levels at the upgrade zone. At the last row
  // neither is offered, and the upgrade zone's list stays empty because nothing fills it.
  if (c.level == 0) {
    EXPECT_EQ(buildZone(tower).resourceLeft, c.owed);
  } else if (c.upgradeZone) {
    EXPECT_EQ(upgradeZone(tower).resourceLeft, c.owed);
  } else {
    EXPECT_TRUE(upgradeZone(tower).resourceLeft.empty()) << "a top-level building's zones are left alone";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildingInit,
                         ::testing::Values(InitCase{"Unbuilt", 3, 0, false, {10}},
                                           InitCase{"BuiltOfThree", 3, 1, true, {11}},
                                           InitCase{"TopOfThree", 3, 2, false, {}},
                                           InitCase{"SecondOfFour", 4, 2, true, {12}},
                                           InitCase{"TopOfTwo", 2, 1, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuildingTest, AThreeEntryTableIsBuiltUpgradedOnceAndEndsAtLevelTwo) {
  store().Save("resourcesBalance", save::IntList{0, 20, 0, 0, 0, 0});
  StartLevel(SlotJson("TURRET_Slot_1", 0, BuildingJson("Tower", "TURRET", R"(["WOOD"])", kThreeRows)));
  Building& tower = building("TURRET_Slot_1", "Tower");
  GameObject& up = upgradeZone(tower).gameObject();

  PlacePlayer({0, 0, 0.3f});  // on the build zone
  ASSERT_TRUE(runner().RunUntil([&] { return tower.buildingLevel == 1; }, 2.0));
  EXPECT_EQ(SavedLevel("Tower"), 1);
  EXPECT_EQ(ShownModel(tower), 1);
  // The zone is looked for on both sides of its delay: still hidden 0.9 s after the upgrade, shown
  // at 1.05 s.
  runner().Advance(0.9);
  EXPECT_FALSE(up.activeSelf()) << "the next price comes 1 s after the upgrade";
  runner().Advance(0.15);
  ASSERT_TRUE(up.activeSelf());
  EXPECT_EQ(upgradeZone(tower).resourceLeft, std::vector<int32_t>{4}) << "the price of level 1";
  EXPECT_LT(up.transform().localScale().x, 1.3f) << "popping in";
  runner().Advance(0.5);
  EXPECT_EQ(up.transform().localScale(), vec3(1));

  // Placed relative to the upgrade zone itself, which need not lie where the build zone was.
  PlacePlayer(up.transform().position() + vec3(0, 0, 0.3f));
  ASSERT_TRUE(runner().RunUntil([&] { return tower.buildingLevel == 2; }, 2.0));
  EXPECT_FALSE(up.activeSelf()) << "hidden by the upgrade";
  EXPECT_FALSE(upgradeZone(tower).isPlayerInside) << "ready for the next entry";
  EXPECT_EQ(SavedLevel("Tower"), 2);
  EXPECT_EQ(Balance(ResourceType::WOOD), 20 - 3 - 4);
  runner().Advance(1.5);
  EXPECT_FALSE(up.activeSelf()) << "no zone at the top level";
  EXPECT_TRUE(upgradeZone(tower).resourceLeft == std::vector<int32_t>{0}) << "rebuilt for the last entry";
  // The player still stands where the zone was. A further second must take nothing, so the level
  // stays 2 and the balance 13.
  runner().Advance(1.0);
  EXPECT_EQ(tower.buildingLevel, 2);
  EXPECT_EQ(Balance(ResourceType::WOOD), 13);
}

TEST_F(BuildingTest, TheFireworkGoesFromBuiltToLoadedAndBackToBuilt) {
  StartLevel("");
  Building& firework = building("Firework", "Firework");
  ASSERT_EQ(gameData().fireworkBuilding.get(), &firework);
  GameObject& refill = upgradeZone(firework).gameObject();

  // The third upgrade goes down, from 2 back to 1: for this building Upgrade walks a cycle instead
  // of climbing to an end.
  const int32_t expected[] = {1, 2, 1};
  for (int32_t level : expected) {
    store().Save("buildingResourcesLoaded", save::IntListMap{});
    data().buildingResourcesLoaded["Firework"] = {1};
    // Called directly, so no delivery is needed; the entry put in the paid list just above must be
    // dropped by this call.
    firework.Upgrade();
    EXPECT_EQ(firework.buildingLevel, level);
    EXPECT_EQ(SavedLevel("Firework"), level);
    EXPECT_EQ(ShownModel(firework), level);
    EXPECT_FALSE(refill.activeSelf());
    EXPECT_TRUE(store().Load<save::IntListMap>("buildingResourcesLoaded")->empty()) << "paid list dropped";
    // Past the 1 s delay, so a refill zone that is due has appeared, and one still missing at
    // level 2 is really not offered.
    runner().Advance(1.1);
    EXPECT_EQ(refill.activeSelf(), level == 1) << "a refill zone while built, none while loaded";
  }

  // After a wave the refill zone comes back 1 s after the popup closes.
  refill.SetActive(false);
  // The cycle ended at level 1 with the zone on show. It was hidden by hand just above, so only
  // this call can bring it back.
  firework.ShowFireworkRefillArea();
  runner().Advance(0.9);
  EXPECT_FALSE(refill.activeSelf());
  runner().Advance(0.15);
  EXPECT_TRUE(refill.activeSelf());
  EXPECT_EQ(upgradeZone(firework).resourceLeft, std::vector<int32_t>{4});
}

TEST_F(BuildingTest, UpgradingShowsTheEffectAndThePopAndPulses) {
  StartLevel(SlotJson("Sawmill", 5, BuildingJson("Sawmill", "SAWMILL", R"(["WOOD"])", kThreeRows)));
  Building& mill = building("Sawmill", "Sawmill");
  // Clears pulses recorded while the level started, so that the list compared below holds those of
  // this upgrade alone.
  haptics().recorder().Clear();
  mill.Upgrade();
  runner().Frame();
  ASSERT_EQ(Effects(), 1);
  GameObject* effect = nullptr;
  // Keeps the last root of that name; the count of one asserted above makes it the only one.
  for (GameObject* root : scene().roots()) effect = root->name() == "Pop" ? root : effect;
  EXPECT_EQ(effect->transform().position(), mill.transform().position());
  EXPECT_EQ(effect->transform().rotation(), quat(1, 0, 0, 0));
  EXPECT_TRUE(effect->GetComponent<render::ParticleSystem>()->isAlive());
  EXPECT_LT(mill.transform().localScale().x, 0.5f) << "the pop starts small";
  EXPECT_EQ(haptics().recorder().presets(), std::vector<haptics::HapticPreset>{haptics::HapticPreset::MediumImpact});
  runner().Advance(0.45);
  EXPECT_EQ(mill.transform().localScale(), vec3(1));
  runner().Advance(0.3);
  EXPECT_EQ(scene().Find("Pop"), nullptr) << "gone once its particles have lived out";

  // With vibrations off the same upgrade must record nothing, which the second clearing of the
  // recorder makes visible.
  data().vibrations = false;
  haptics().recorder().Clear();
  mill.Upgrade();
  EXPECT_TRUE(haptics().recorder().entries().empty());
}

struct DowngradeCase {
  int32_t from, to;
};

class BuildingDowngrade : public BuildingTest, public ::testing::WithParamInterface<DowngradeCase> {};

// A downgrade from 3 gives 2 and from 2 gives 1, while 1 stays 1, so a built campfire never falls
// back to the unbuilt level 0.
TEST_P(BuildingDowngrade, LowersTheLevelButNeverBelowOne) {
  store().Save("buildingLevels", save::IntMap{{"Campfire", GetParam().from}, {"Firework", 0}});
  store().Save("buildingResourcesLoaded", save::IntListMap{{"Campfire", {2}}});
  StartLevel(SlotJson("Campfire", 0,
                      BuildingJson("Campfire", "CAMPFIRE", R"(["WOOD"])", {"[1]", "[2]", "[3]", "[4]", "[0]"})));
  Building& fire = building("Campfire", "Campfire");
  haptics().recorder().Clear();
  fire.Downgrade();
  EXPECT_EQ(fire.buildingLevel, GetParam().to);
  EXPECT_EQ(SavedLevel("Campfire"), GetParam().to);
  EXPECT_EQ(ShownModel(fire), GetParam().to);
  // The two wood already paid are lost in every case, even From1, where the level itself does not
  // change.
  EXPECT_TRUE(Paid("Campfire").empty());
  // Long enough for anything delayed to have shown itself: a downgrade must stay without the
  // effect, the pulse and the pop that an upgrade brings.
  runner().Advance(1.2);
  EXPECT_EQ(Effects(), 0);
  EXPECT_TRUE(haptics().recorder().entries().empty());
  EXPECT_EQ(fire.transform().localScale(), vec3(1));
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildingDowngrade,
                         ::testing::Values(DowngradeCase{1, 1}, DowngradeCase{2, 1}, DowngradeCase{3, 2}),
                         [](const auto& info) { return "From" + std::to_string(info.param.from); });

TEST_F(BuildingTest, BuildingRevealsTheSlotsWaitingForItWithACameraFlight) {
  // Two slots wait for different buildings: the first for the campfire, the second for a sawmill
  // that is absent here. Only the first may open, which shows that the name is matched.
  const std::string slots = SlotJson("Campfire", 0, BuildingJson("Campfire", "CAMPFIRE", R"(["WOOD"])", kThreeRows)) +
                            "," + SlotJson("TURRET_Slot_1", 6, "", R"(, "buildingNeeded": "Campfire", "minWave": 3)") +
                            "," + SlotJson("TURRET_Slot_2", 12, "", R"(, "buildingNeeded": "Sawmill")");
  StartLevel(slots, R"({"name": "Rig", "position": [0, 15, -32], "components": [
      {"type": "CameraMovement", "player": "Player", "playerContrtoller": "Player"}]})",
             R"("cameraMovement": "Rig")");
  GameObject& waiting = *scene().Find("Slots/TURRET_Slot_1");
  GameObject& other = *scene().Find("Slots/TURRET_Slot_2");
  CameraMovement& camera = *scene().Find("Rig")->GetComponent<CameraMovement>();
  ASSERT_FALSE(waiting.activeSelf());
  building("Campfire", "Campfire").Upgrade();
  // The flight is caught halfway: the camera has let go of the player, but the slot appears only
  // once the camera has had time to arrive, within the next half second.
  runner().Advance(1.1);
  EXPECT_FALSE(camera.isFollowing) << "the camera flies to the slot";
  EXPECT_FALSE(waiting.activeSelf());
  runner().Advance(0.5);
  EXPECT_TRUE(waiting.activeSelf()) << "whatever its minWave";
  EXPECT_TRUE(scene().Find("Slots/TURRET_Slot_1/Select")->activeSelf()) << "and initialised";
  EXPECT_FALSE(other.activeSelf());
  runner().Advance(2.0);
  EXPECT_TRUE(camera.isFollowing) << "and back to the player";
  // Following again means resting 12 behind the player in z, wherever the player stands; the rig
  // itself started at z = -32.
  EXPECT_NEAR(camera.transform().position().z, player().transform().position().z - 12, 1e-3);
}

}  // namespace
}  // namespace eh::game
