// The fifteen steps of level 1's tutorial, each ended by its own condition and by nothing less:
// the step holds before what it asks is done, and moves on (reported to analytics as its number
// + 1) once it is. Steps 8 to 10 are reached by playing into them, since a level start moves
// them elsewhere.
#include <functional>

#include "tutorial_fixture.h"

namespace eh::game {
namespace {

using test::TutorialFixture;

struct StepCase {
  const char* name;
  int32_t step;
  save::IntMap levels;  // saved building levels
  save::IntMap slots;   // saved turrets
  save::IntMap stock;   // saved storage loads
  // After the start: anything the case plays to reach its step (empty: started at it).
  std::function<void(TutorialFixture&)> lead;
  // What the step asks for.
  std::function<void(TutorialFixture&)> act;
};

void ChopTarget(TutorialFixture& f, int32_t step) {
  auto* tree = f.Target(step)->GetComponent<Tree>();
  ASSERT_NE(tree, nullptr);
  for (int i = tree->health; i > 0; --i) tree->Chop();
}

const save::IntMap kCampfire = {{"Campfire", 1}};
const save::IntMap kFireworkBuilt = {{"Campfire", 1}, {"Firework", 1}};
const save::IntMap kFireworkLoaded = {{"Campfire", 1}, {"Firework", 2}};

const StepCase kCases[] = {
    {"FirstTreeFelled", 0, {}, {}, {}, nullptr, [](TutorialFixture& f) { ChopTarget(f, 0); }},
    {"ThreeWoodCarried", 0, {}, {}, {}, nullptr, [](TutorialFixture& f) { f.Give(ResourceType::WOOD, 3); }},
    {"CampfireBuilt", 1, {}, {}, {}, nullptr, [](TutorialFixture& f) { f.Campfire().building->Upgrade(); }},
    // A log burns: the next step (the fire running low) holds.
    {"SecondTreeFelled", 2, kCampfire, {}, {{"Campfire", 1}}, nullptr, [](TutorialFixture& f) { ChopTarget(f, 2); }},
    {"WoodForTheFire",
     2,
     kCampfire,
     {},
     {{"Campfire", 1}},
     nullptr,
     [](TutorialFixture& f) { f.Give(ResourceType::WOOD, 3); }},
    // One log in store: the fire takes it at its first step (a level starts with none burning,
    // which is not out of logs), and goes out when it has burnt.
    {"FireRunsOut",
     3,
     kCampfire,
     {},
     {{"Campfire", 1}},
     nullptr,
     [](TutorialFixture& f) { f.runner().Advance(f.Campfire().burnSpeed + 0.5); }},
    {"TwoLogsFed",
     4,
     kCampfire,
     {},
     {},
     nullptr,
     [](TutorialFixture& f) {
       f.Give(ResourceType::WOOD, 4);  // the fire, out, takes the first
       f.StandAt(f.Campfire().storage->transform().position());
       f.runner().Advance(1.5);
     }},
    {"FireworkBuilt", 5, kCampfire, {}, {}, nullptr, [](TutorialFixture& f) { f.Firework().Upgrade(); }},
    {"FireworkLoaded", 6, kFireworkBuilt, {}, {}, nullptr, [](TutorialFixture& f) { f.Firework().Upgrade(); }},
    {"WaveLaunched", 7, kFireworkLoaded, {}, {}, nullptr, [](TutorialFixture& f) { f.LaunchZone().LaunchWave(); }},
    {"TutorialZombieKilled",
     8,
     kFireworkLoaded,
     {},
     {},
     [](TutorialFixture& f) {
       f.LaunchZone().LaunchWave();
       f.runner().Advance(6);
       f.Waves().StartWave();
     },
     [](TutorialFixture& f) {
       f.Kill(*f.Waves().tutorialZombie->GetComponent<ZombieMovement>());
       f.runner().Advance(1.5);  // until the fallen zombie is gone
     }},
    {"FirstWaveWon",
     9,
     kFireworkLoaded,
     {},
     {},
     [](TutorialFixture& f) {
       f.LaunchAndStartWave();
       f.Kill(*f.Waves().tutorialZombie->GetComponent<ZombieMovement>());
       f.runner().Advance(1.5);
     },
     [](TutorialFixture& f) { ASSERT_TRUE(f.WinWave()); }},
    {"WorldCleared",
     10,
     kFireworkLoaded,
     {},
     {},
     [](TutorialFixture& f) {
       f.LaunchAndStartWave();
       f.Kill(*f.Waves().tutorialZombie->GetComponent<ZombieMovement>());
       f.runner().Advance(1.5);
       ASSERT_TRUE(f.WinWave());
       f.runner().Frames(2);
     },
     [](TutorialFixture& f) { f.Waves().ClearWorld(false); }},
    {"TurretPlaced",
     11,
     kFireworkBuilt,
     {},
     {},
     nullptr,
     [](TutorialFixture& f) { f.TurretSlot().AssignBuilding(f.gameData().buildingPrefabs[0]); }},
    {"GunTowerBuilt",
     12,
     kFireworkBuilt,
     {{"TURRET_Slot_1", 0}},
     {},
     nullptr,
     [](TutorialFixture& f) { f.Turret()->Upgrade(); }},
    // Step 11 unlocks the machine gun too: whatever stands in its slot is the step's turret.
    {"MachineGunBuilt",
     12,
     kFireworkBuilt,
     {{"TURRET_Slot_1", 1}},
     {},
     nullptr,
     [](TutorialFixture& f) { f.Turret()->Upgrade(); }},
    {"FireworkReloaded", 13, kFireworkBuilt, {}, {}, nullptr, [](TutorialFixture& f) { f.Firework().Upgrade(); }},
    {"SecondWaveLaunched",
     14,
     kFireworkLoaded,
     {},
     {},
     nullptr,
     [](TutorialFixture& f) { f.LaunchZone().LaunchWave(); }},
};

struct TutorialSteps : TutorialFixture, ::testing::WithParamInterface<StepCase> {};

TEST_P(TutorialSteps, EachEndsOnItsConditionAndNotBefore) {
  const StepCase& c = GetParam();
  if (!c.stock.empty()) store().Save("buildingStorageLoad", c.stock);
  StartAt(c.lead ? 7 : c.step, c.levels, c.slots);
  if (c.lead) c.lead(*this);
  ASSERT_EQ(Step(), c.step);
  runner().Advance(0.5);
  ASSERT_EQ(Step(), c.step) << "nothing done yet";
  recorder->Clear();

  c.act(*this);
  runner().Frames(2);
  EXPECT_EQ(Step(), c.step + 1);
  EXPECT_EQ(StoredStep(), c.step + 1) << "each advance is saved";
  EXPECT_EQ(ReportedSteps(), (std::vector<int64_t>{c.step + 1})) << "reported once, as its number + 1";
  EXPECT_EQ(tutorial::Running(), c.step < 14) << "the last step ends the tutorial";
}

INSTANTIATE_TEST_SUITE_P(Table, TutorialSteps, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eh::game
