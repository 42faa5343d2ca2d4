// Level 1's tutorial across restarts and around its steps: where a restart resumes, the debug
// switch that turns it off, the camera's visit at step 5, the campfire's closed storage at step
// 3, the campfire that cannot break before step 11, the turrets' upgrades held until step 14,
// and what the steps keep out of the way.
#include <fstream>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "game/economy/building_area.h"
#include "tutorial_fixture.h"

namespace eh::game {
namespace {

using test::TutorialFixture;

// --- restarts

struct RestartCase {
  int32_t saved;
  int32_t resumed;
};

struct TutorialRestart : TutorialFixture, ::testing::WithParamInterface<RestartCase> {};

TEST_P(TutorialRestart, ResumesAtItsStepAndSavesWhereItMovedTo) {
  const auto [saved, resumed] = GetParam();
  StartAt(saved, {{"Campfire", 1}, {"Firework", 1}});
  EXPECT_EQ(tutorial().currentStepNumber, resumed);
  EXPECT_EQ(StoredStep(), resumed);
  EXPECT_TRUE(tutorial::Running());
}

// The tutorial wave (8, 9) is played again from loading the firework; a won wave whose world
// was not cleared (10) goes on to the turret. Every other step resumes where it was.
INSTANTIATE_TEST_SUITE_P(Steps, TutorialRestart,
                         ::testing::Values(RestartCase{0, 0}, RestartCase{4, 4}, RestartCase{6, 6}, RestartCase{7, 7},
                                           RestartCase{8, 6}, RestartCase{9, 6}, RestartCase{10, 11},
                                           RestartCase{11, 11}, RestartCase{14, 14}),
                         [](const auto& info) { return "Saved" + std::to_string(info.param.saved); });

TEST_F(TutorialFixture, ARestartDuringTheTutorialWaveLoadsTheFireworkAgainAndPlaysItFromThere) {
  IntoTheTutorialWave();
  ASSERT_EQ(Step(), 8);
  ASSERT_TRUE(Waves().tutorialZombie->activeSelf());
  Restart();
  EXPECT_EQ(Step(), 6);
  EXPECT_EQ(Firework().buildingLevel, 1) << "launched: it must be loaded again";
  EXPECT_FALSE(Waves().tutorialZombie->activeSelf());
  Firework().Upgrade();
  runner().Frame();
  EXPECT_EQ(Step(), 7);
  LaunchAndStartWave();
  runner().Frame();
  EXPECT_EQ(Step(), 8);
  EXPECT_TRUE(Waves().tutorialZombie->activeSelf()) << "the held wave again, with its zombie";
  EXPECT_FALSE(Waves().isWorking);
}

TEST_F(TutorialFixture, ARestartBetweenTheWonWaveAndTheClearedWorldGoesOnToTheTurret) {
  WinTheTutorialWave();
  Restart();
  EXPECT_EQ(Step(), 11);
  EXPECT_EQ(StoredStep(), 11);
  EXPECT_TRUE(TurretSlot().gameObject().activeInHierarchy());
}

// --- the debug switch

TEST_F(TutorialFixture, TurningTheTutorialOffDeactivatesItAtOnceAndKeepsTheSavedStep) {
  store().Save("buildingStorageLoad", save::IntMap{{"Campfire", 2}});  // a fire that burns on
  StartAt(3, {{"Campfire", 1}});
  ASSERT_EQ(Step(), 3);
  content::Json level = content::Json::parse(std::ifstream(dir().path() / "levels/level1.json"));
  for (content::Json& c : level["objects"][0]["components"]) {
    if (c["type"] == "PlayerData") c["isDebug"] = true, c["tutorialOff"] = true;
  }
  WriteLevel(1, level.dump());
  Restart();
  EXPECT_FALSE(tutorial::Running());
  EXPECT_FALSE(gameData().tutorialController->activeSelf());
  EXPECT_EQ(Step(), tutorial::kStepCount) << "over for this run";
  EXPECT_EQ(StoredStep(), 3) << "not written";
  EXPECT_TRUE(Campfire().storageBoxCollider->enabled()) << "step 3 never started";
  EXPECT_FALSE(tutorial().currentTargetWaypoint->activeInHierarchy());
  EXPECT_TRUE(Find("World/Quarry/PurchaseZone").activeSelf()) << "nothing kept out of the way";
  runner().Advance(1.5);
  EXPECT_EQ(ReportedSteps(), std::vector<int64_t>{}) << "no step played";
}

// --- step 5: the camera shows the firework

struct CameraVisit : TutorialFixture {
  CameraMovement& Camera() { return *gameData().cameraMovement; }
  float RigToTarget() {
    const vec3 rig = Camera().transform().position() - Camera().offset;
    const vec3 target = Target(5)->transform().position();
    return glm::distance(vec2(rig.x, rig.z), vec2(target.x, target.z));
  }
  void ExpectVisit() {
    runner().Advance(0.9);
    EXPECT_TRUE(Camera().isFollowing) << "1 s before it leaves";
    runner().Advance(0.2);
    EXPECT_FALSE(Camera().isFollowing) << "on its way to the target";
    runner().Advance(1.2);
    EXPECT_LT(RigToTarget(), 0.05f) << "over the target";
    EXPECT_FALSE(Camera().isFollowing);
    runner().Advance(0.3);  // 2.6 s: on its way back since 2.5 s
    EXPECT_FALSE(Camera().isFollowing);
    runner().Advance(0.5);
    EXPECT_TRUE(Camera().isFollowing) << "back with the player 0.5 s after it turned back";
  }
};

TEST_F(CameraVisit, ALevelStartAtStepFiveShowsTheFireworkAfterASecondForOneAndAHalf) {
  StartAt(5, {{"Campfire", 1}});
  ExpectVisit();
}

TEST_F(CameraVisit, EnteringStepFiveShowsItToo) {
  store().Save("buildingStorageLoad", save::IntMap{{"Campfire", 1}});
  StartAt(4, {{"Campfire", 1}});
  runner().Advance(1.0);
  ASSERT_TRUE(Camera().isFollowing);
  Campfire().storage->currentAmount = 2;  // two logs came in
  runner().Frame();
  ASSERT_EQ(Step(), 5);
  ExpectVisit();
}

// --- step 3: no logs for the campfire until it runs low

TEST_F(TutorialFixture, AtStepThreeNoLogReachesTheCampfireEvenFromAPlayerStandingInItsStorage) {
  store().Save("buildingStorageLoad", save::IntMap{{"Campfire", 1}});
  StartAt(2, {{"Campfire", 1}});
  Storage& stock = *Campfire().storage;
  ASSERT_EQ(stock.currentAmount, 0) << "the fire took its log";
  // The player stands in the storage, delivering, when step 2 ends.
  Give(ResourceType::WOOD, 1);
  StandAt(stock.transform().position());
  runner().Advance(0.5);
  ASSERT_EQ(stock.currentAmount, 1);
  ASSERT_TRUE(stock.isPlayerInside);
  Give(ResourceType::WOOD, 5);
  runner().Frame();
  ASSERT_EQ(Step(), 3);

  runner().Advance(3);
  EXPECT_EQ(stock.currentAmount, 1) << "no log is taken at step 3";
  EXPECT_EQ(Balance(ResourceType::WOOD), 5);
  StandAt({-6, 0, -6});
  runner().Advance(0.5);
  StandAt(stock.transform().position());
  runner().Advance(1);
  EXPECT_EQ(stock.currentAmount, 1) << "nor when the player walks in again";
  EXPECT_EQ(Balance(ResourceType::WOOD), 5);

  // Two logs to burn: the one burning, then the one in store.
  ASSERT_TRUE(runner().RunUntil([&] { return Step() == 4; }, 2 * Campfire().burnSpeed + 1.0)) << "it runs low";
  EXPECT_TRUE(Campfire().storageBoxCollider->enabled());
  runner().Advance(1);
  EXPECT_LT(Balance(ResourceType::WOOD), 5) << "from step 4 the storage takes logs from the player standing in it";
}

// --- the campfire cannot break before step 11

struct CampfireFloor : TutorialFixture, ::testing::WithParamInterface<int32_t> {};

TEST_P(CampfireFloor, AHitThatWouldBreakItLeavesTenThroughStepTen) {
  const int32_t step = GetParam();
  StartAt(7, {{"Campfire", 1}, {"Firework", 2}});
  LaunchAndStartWave();
  Waves().TutorialEnd();  // the wave runs
  ASSERT_TRUE(Waves().isWorking);
  data().currentTutorialStep = step;
  Campfire().Damage(1000, nullptr);
  if (step <= tutorial::kCampfireHoldsUpTo) {
    EXPECT_FLOAT_EQ(Campfire().currentHealth, 10);
    EXPECT_FALSE(Campfire().isBroken);
    EXPECT_TRUE(Waves().isWorking);
  } else {
    EXPECT_TRUE(Campfire().isBroken) << "from step 11 a wave can be lost";
    EXPECT_FALSE(Waves().isWorking);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, CampfireFloor, ::testing::Values(0, 3, 8, 9, 10, 11, 14));

TEST_F(TutorialFixture, TheTutorialWaveCannotBeLostAtTheCampfire) {
  IntoTheTutorialWave();
  Kill(*Waves().tutorialZombie->GetComponent<ZombieMovement>());
  runner().Advance(1.5);
  ASSERT_EQ(Step(), 9);
  for (int i = 0; i < 20; ++i) Campfire().Damage(25, nullptr);
  EXPECT_FLOAT_EQ(Campfire().currentHealth, 10);
  EXPECT_FALSE(Campfire().isBroken);
  EXPECT_TRUE(Waves().isWorking);
}

// --- turret upgrades: held until step 14, then offered without a restart

TEST_F(TutorialFixture, ATurretBuiltInTheTutorialIsOfferedItsUpgradeAtStepFourteen) {
  StartAt(12, {{"Campfire", 1}, {"Firework", 1}}, {{"TURRET_Slot_1", 0}});
  Building& tower = *Turret();
  tower.Upgrade();
  runner().Advance(1.5);
  ASSERT_EQ(Step(), 13);
  GameObject& zone = tower.upgradeArea->gameObject();
  EXPECT_FALSE(zone.activeSelf()) << "held back before step 14";
  Firework().Upgrade();
  runner().Frame();
  ASSERT_EQ(Step(), 14);
  runner().Advance(1.1);
  EXPECT_TRUE(zone.activeSelf()) << "offered at step 14";
  EXPECT_EQ(tower.upgradeArea->resourceLeft, (std::vector<int32_t>{12, 6})) << "asking the next level's price";

  LaunchZone().LaunchWave();
  runner().Advance(1.5);
  EXPECT_FALSE(tutorial::Running());
  EXPECT_TRUE(zone.activeSelf()) << "and still once the tutorial is over";
}

TEST_F(TutorialFixture, ATurretStillHeldBackWhenTheTutorialEndsIsOfferedItsUpgrade) {
  StartAt(14, {{"Campfire", 1}, {"Firework", 2}}, {{"TURRET_Slot_1", 0}});
  Building& tower = *Turret();
  tower.Upgrade();
  runner().Frame();
  // As if held when it was built (its zone's routine gone with it), until the last step ends.
  tower.StopAllRoutines();
  tower.upgradeArea->gameObject().SetActive(false);
  LaunchZone().LaunchWave();
  runner().Frame();
  ASSERT_FALSE(tutorial::Running());
  runner().Advance(1.1);
  EXPECT_TRUE(tower.upgradeArea->gameObject().activeSelf());
}

// --- what the steps keep out of the way

TEST_F(TutorialFixture, AStepKeepsItsObjectsOutOfTheWayAndGivesBackOnlyWhatItHid) {
  store().Save("buildingStorageLoad", save::IntMap{{"Campfire", 1}});
  StartAt(2, {{"Campfire", 1}});
  GameObject& quarryZone = Find("World/Quarry/PurchaseZone");
  GameObject& fireworkZone = Find("Base/Slots/Firework/Firework/Levels/Level0/BuildZone");
  GameObject& campfireUpgrade = *Campfire().building->GetUpgradeArea();
  EXPECT_FALSE(quarryZone.activeSelf());
  EXPECT_FALSE(fireworkZone.activeSelf()) << "the firework waits for step 5";
  EXPECT_FALSE(campfireUpgrade.activeSelf());
  // The building offers its upgrade zone again (as 1 s after it is built): it goes before it shows.
  campfireUpgrade.SetActive(true);
  runner().Frame();
  EXPECT_FALSE(campfireUpgrade.activeSelf());

  // Step 2 to 5: the firework's zone comes back with step 5, the others stay out of the way.
  Give(ResourceType::WOOD, 3);
  runner().Frame();
  ASSERT_EQ(Step(), 3);
  Campfire().storage->currentAmount = 0;
  ASSERT_TRUE(runner().RunUntil([&] { return Step() == 4; }, Campfire().burnSpeed + 1.0));
  Campfire().storage->currentAmount = 2;
  runner().Frame();
  ASSERT_EQ(Step(), 5);
  EXPECT_TRUE(fireworkZone.activeSelf());
  EXPECT_FALSE(quarryZone.activeSelf());
  EXPECT_FALSE(campfireUpgrade.activeSelf());
}

TEST_F(TutorialFixture, AnObjectTheGameHidItselfStaysHiddenWhenTheStepEnds) {
  // A turret stands in the second slot: the slot shows no select zone, whatever the steps do.
  store().Save("waveNumber", 1);
  StartAt(13, {{"Campfire", 1}, {"Firework", 1}}, {{"TURRET_Slot_2", 0}});
  GameObject& select = Find("Base/Slots/TURRET_Slot_2/Select");
  ASSERT_FALSE(select.activeSelf());
  Firework().Upgrade();  // step 13 ends: what it hid comes back
  runner().Frame();
  ASSERT_EQ(Step(), 14);
  EXPECT_TRUE(Find("World/Quarry/PurchaseZone").activeSelf()) << "the step hid it, the step gives it back";
  EXPECT_FALSE(select.activeSelf()) << "the slot hid it";
}

}  // namespace
}  // namespace eh::game
