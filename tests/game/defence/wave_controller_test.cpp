// The wave controller: spawning, the boss, blocked points, the endings, the reward chest, the
// labels, the wave bar's visibility and the held tutorial wave.
#include "defence_fixture.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"
#include "game/core/tutorial_state.h"
#include "game/economy/building.h"
#include "game/economy/building_slot.h"
#include "game/player/player_movement.h"
#include "support/recording_analytics.h"

namespace eh::game {
namespace {

struct Waves : test::DefenceFixture {
  void SetUp() override { StartDefence(); }
  // A solid collider on layer 11 (in the controller's checkMask) at `at`.
  GameObject& Blocker(vec3 at) {
    GameObject& o = scene().CreateObject("Blocker");
    o.SetLayer(11);
    o.transform().SetPosition(at);
    o.AddComponent<SphereCollider>().SetRadius(0.5f);
    return o;
  }
  void BlockAllBut(const std::string& free) {
    for (const char* name : {"North", "East", "South", "West"}) {
      if (free != name) Blocker(Point(name).transform().position());
    }
  }
};

TEST_F(Waves, AWaveSpawnsItsZombiesAtTheRandomisedRateWithTheBossLast) {
  data().waveNumber = 1;  // wave_b: 3, the last the boss
  LaunchAndStart();
  EXPECT_TRUE(waves().startingSoon);
  EXPECT_TRUE(scene().Find("Markers")->activeSelf());
  EXPECT_TRUE(controller().healthProgressBar->gameObject().activeSelf());
  EXPECT_EQ(waves().zombiesLeft, 3);
  // A raw interval of 1 s at speed 1: one zombie a second.
  runner().Advance(0.9);
  EXPECT_TRUE(Zombies().empty());
  runner().Advance(0.2);
  ASSERT_EQ(Zombies().size(), 1u);
  runner().Advance(2.1);
  ASSERT_EQ(Zombies().size(), 3u);
  EXPECT_EQ(Zombies()[0]->gameObject().name(), "Zombie");
  EXPECT_EQ(Zombies()[1]->gameObject().name(), "Zombie");
  EXPECT_EQ(Zombies()[2]->gameObject().name(), "Boss");
  for (ZombieMovement* z : Zombies()) {
    EXPECT_EQ(z->targetPosition, scene().Find("CampfireReach"));
    EXPECT_EQ(z->waveController.get(), &waves());
  }
  runner().Advance(3);
  EXPECT_EQ(Zombies().size(), 3u) << "no more than the wave's count";
}

TEST_F(Waves, AWaveOfOneWithABossSpawnsOnlyTheBoss) {
  dir().Write("data/waves/test/wave_a.json",
              R"({"zombiesList": ["test/zombie"], "zombiesAmount": 1, "bossZombie": "test/boss"})");
  Restart();
  LaunchAndStart();
  runner().Advance(3);
  ASSERT_EQ(Zombies().size(), 1u);
  EXPECT_EQ(Zombies()[0]->gameObject().name(), "Boss");
}

TEST_F(Waves, ABlockedPointStallsSpawningUntilAFreeOneIsPicked) {
  BlockAllBut("West");
  GameObject& last = Blocker(Point("West").transform().position());
  LaunchAndStart();
  runner().Advance(3);
  EXPECT_TRUE(Zombies().empty()) << "every point blocked";
  EXPECT_LE(waves().nextSpawnTime, 0.05f) << "retried every 0.05 s";
  scene().Destroy(last);
  ASSERT_TRUE(runner().RunUntil([&] { return !Zombies().empty(); }, 2)) << "as soon as a pick finds West";
  EXPECT_NEAR(glm::distance(Zombies()[0]->transform().position(), Point("West").transform().position()), 0, 0.3f);
}

// The points travel with the player: off the walkable ground they count as blocked, so no
// zombie is ever placed where it could not walk (and the wave could not be won).
TEST_F(Waves, APointOffTheNavmeshCountsAsBlocked) {
  struct Case {
    const char* what;
    vec3 player;  // where the player stands: the points move with it
    bool spawns;  // West, the only point left free, is on walkable ground
  };
  const Case cases[] = {
      {"past the level's edge", {-12, 0, -6}, false},  // West at x -24, beyond the ground
      {"on the ground", {-5, 0, -6}, true},
  };
  for (const Case& c : cases) {
    StartDefence();
    player().transform().SetPosition(c.player);
    runner().Frame();  // the points follow the player
    BlockAllBut("West");
    LaunchAndStart();
    runner().Advance(2.5);
    EXPECT_EQ(Zombies().size(), c.spawns ? 2u : 0u) << c.what;
  }
}

TEST_F(Waves, APointInsideABuildingCountsAsBlocked) {
  test::DefenceOptions options;
  // A hut on the navmesh (an obstacle), whose collider is not on the check layers, over West.
  options.extraObjects = R"(, {"name": "Hut", "position": [-17, 0, -6], "components": [
      {"type": "NavMeshObstacle", "shape": "box", "center": [0, 1, 0], "size": [3, 2, 3]}]})";
  StartDefence(options);
  BlockAllBut("West");
  LaunchAndStart();
  runner().Advance(3);
  EXPECT_TRUE(Zombies().empty());
}

// A locked area's fence closes walkable ground off from the campfire: a zombie placed inside
// would stand at the fence for the rest of the wave, which could then not be won.
TEST_F(Waves, APointFencedOffFromTheCampfireCountsAsBlocked) {
  struct Case {
    const char* what;
    bool gate;  // a gap in the pen's east fence
    bool spawns;
  };
  const Case cases[] = {{"in a closed pen", false, false}, {"in a pen with a gate", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::DefenceOptions options;
    // A pen of fences round West (x -17), with nothing on the check layers.
    auto fence = [](const char* name, float x, float z, float sx, float sz) {
      return std::string(R"(, {"name": ")") + name + R"(", "position": [)" + std::to_string(x) + ", 0, " +
             std::to_string(z) + R"(], "components": [{"type": "NavMeshObstacle", "shape": "box", "center": [0, 0.5, 0],
               "size": [)" +
             std::to_string(sx) + ", 1, " + std::to_string(sz) + "]}]}";
    };
    options.extraObjects = fence("PenNorth", -17, -3, 6.4, 0.3) + fence("PenSouth", -17, -9, 6.4, 0.3) +
                           fence("PenWest", -20, -6, 0.3, 6.4) +
                           (c.gate ? fence("PenEastUpper", -14, -4, 0.3, 2.4) + fence("PenEastLower", -14, -8, 0.3, 2.4)
                                   : fence("PenEast", -14, -6, 0.3, 6.4));
    StartDefence(options);
    BlockAllBut("West");
    LaunchAndStart();
    runner().Advance(2.5);
    EXPECT_EQ(Zombies().size(), c.spawns ? 2u : 0u);
  }
}

TEST_F(Waves, DeathsAreCountedOnceAndTheLastWinsTheWave) {
  LaunchAndStart();
  runner().Advance(2.1);
  ASSERT_EQ(Zombies().size(), 2u);
  ZombieMovement& first = *Zombies()[0];
  Kill(first);
  EXPECT_EQ(waves().zombiesLeft, 1);
  // Hits on a body that is already falling: a turret's bullet in flight, an explosion.
  first.GetDamage(5, 1, vec3(0), false);
  Kill(first);
  first.Freeze();
  EXPECT_EQ(waves().zombiesLeft, 1) << "a dead zombie is counted once";
  EXPECT_TRUE(waves().isWorking) << "and cannot end the wave early";
  EXPECT_EQ(Loot(ResourceType::GOLD).size(), static_cast<size_t>(test::kZombieCoins)) << "nor pay twice";
  EXPECT_EQ(first.gameObject().layer(), 11) << "nor freeze";

  Kill(*Zombies()[1]);
  EXPECT_FALSE(waves().isWorking);
  EXPECT_FALSE(waves().startingSoon);
  EXPECT_EQ(data().waveNumber, 1);
  EXPECT_EQ(waves().zombiesLeft, 0);
}

TEST_F(Waves, TheRewardIsRecordedWhenTheWaveIsWonAndPaidOnceWhetherOrNotTheGameRestarts) {
  LaunchAndStart();
  runner().Advance(2.1);
  for (ZombieMovement* z : Zombies()) Kill(*z);
  EXPECT_EQ(Stored("waveNumber"), 1);
  EXPECT_EQ(Stored("waveChestReward"), 10) << "kept with the wave number";

  // The popup's way: the world cleared, the chest placed; nothing is added twice.
  waves().ClearWorld(false);
  waves().SpawnChest(false);
  ASSERT_EQ(WaveChests().size(), 1u);
  EXPECT_EQ(WaveChests()[0]->coinsAmount, 10);
  EXPECT_EQ(data().waveChestReward, 10);

  // A restart between the win and the chest: the chest is placed at start-up.
  Restart();
  ASSERT_EQ(WaveChests().size(), 1u);
  EXPECT_EQ(data().waveChestReward, 10);
  Chest& chest = *WaveChests()[0];
  chest.Open();
  runner().Advance(0.5);
  EXPECT_EQ(Loot(ResourceType::GOLD).size(), 10u) << "paid once";
  EXPECT_EQ(data().waveChestReward, 0);
  EXPECT_EQ(Stored("waveChestReward"), 0);
}

TEST_F(Waves, AnUnopenedChestsRewardGoesIntoTheNextOne) {
  LaunchAndStart();
  runner().Advance(2.1);
  for (ZombieMovement* z : Zombies()) Kill(*z);
  waves().ClearWorld(false);
  waves().SpawnChest(false);
  runner().Advance(2);
  LaunchAndStart();  // wave_b, with the first chest still closed
  runner().Advance(3.1);
  for (ZombieMovement* z : Zombies()) Kill(*z);
  EXPECT_EQ(data().waveChestReward, 30) << "rewardByLevel[0] + rewardByLevel[1]";
  waves().ClearWorld(false);
  waves().SpawnChest(false);
  EXPECT_EQ(WaveChests().back()->coinsAmount, 30);
}

TEST_F(Waves, AWaveChestOpenedWithNothingPendingIsStillOpened) {
  waves().SpawnChest(false);
  ASSERT_EQ(WaveChests().size(), 1u);
  WaveChests()[0]->Open();
  runner().Advance(0.5);
  EXPECT_TRUE(Loot(ResourceType::GOLD).empty());
  EXPECT_EQ(Stored("waveChestReward"), 0) << "the wave controller cleared it all the same";
}

// The last wave won and the level not yet left: a restart must find a wave to play and a
// reward to give, never an index past the end.
TEST_F(Waves, AfterTheLastWaveIsWonTheIndexStaysOnTheLastWave) {
  store().Save("waveNumber", 2);
  Restart();
  EXPECT_EQ(waves().CurrentWaveIndex(), 1);
  EXPECT_TRUE(scene().Find("WaveBar")->activeSelf());
  LaunchAndStart();
  EXPECT_EQ(waves().zombiesAmount, 3) << "wave_b again";
  runner().Advance(3.1);
  for (ZombieMovement* z : Zombies()) Kill(*z);
  EXPECT_EQ(data().waveChestReward, 20) << "the last wave's reward";
}

TEST_F(Waves, TheWaveBarShowsOnceAWaveWasWonOrTheFireworkEverBuilt) {
  struct Case {
    int32_t wave;
    int32_t firework;
    bool shown;
  };
  for (const Case& c : {Case{0, 0, false}, Case{0, 1, true}, Case{2, 0, true}}) {
    store().Save("waveNumber", c.wave);
    store().Save("buildingLevels", save::IntMap{{"Firework", c.firework}});
    Restart();
    EXPECT_EQ(scene().Find("WaveBar")->activeSelf(), c.shown) << c.wave << " " << c.firework;
    EXPECT_TRUE(scene().Find("Waves")->activeSelf()) << "woken by the start-up";
  }
}

TEST_F(Waves, BuildingTheFireworkShowsTheWaveBar) {
  Building& firework = *gameData().fireworkBuilding;
  ASSERT_EQ(firework.buildingLevel, 0);
  ASSERT_FALSE(scene().Find("WaveBar")->activeSelf());
  firework.Upgrade();
  EXPECT_TRUE(scene().Find("WaveBar")->activeSelf());
}

TEST_F(Waves, TheLabelsHideForTheWaveAndBuiltTurretsShowAllOfTheirsAfterIt) {
  // A slot's labels, one shown and one hidden; a turret built in a slot, with one label hidden.
  BuildingSlot& slot = *scene().Find("Slots/Sawmill")->GetComponent<BuildingSlot>();
  GameObject& slotLabel = scene().CreateObject("SlotLabel");
  GameObject& hiddenLabel = scene().CreateObject("Hidden");
  hiddenLabel.SetActive(false);
  slot.canvases = {&slotLabel, &hiddenLabel};
  WriteTemplate("test/turret", R"({"name": "Tower", "components": [{"type": "Building", "buildingTitle": "Tower",
      "buildingType": "TURRET", "levels": "./Levels", "resourceTypes": ["WOOD"], "resourcePrices": [[1], [2], [0]],
      "canvases": ["./Shown", "./Hidden"]}],
    "children": [{"name": "Levels", "children": [{"name": "L0"}, {"name": "L1"}, {"name": "L2"}]},
                 {"name": "Shown"}, {"name": "Hidden", "active": false}]})");
  std::vector<std::string> errors;
  content::ReadContext read("test", errors);
  BuildingSlot& turretSlot = *scene().Find("Slots/TURRET_Slot_1")->GetComponent<BuildingSlot>();
  turretSlot.AssignBuilding(content().templates().Get("test/turret", read));
  Building& tower = *turretSlot.assignedBuilding->GetComponent<Building>();
  tower.Upgrade();
  GameObject& turretShown = tower.transform().Find("Shown")->gameObject();
  GameObject& turretHidden = tower.transform().Find("Hidden")->gameObject();
  ASSERT_EQ(tower.buildingLevel, 1);

  waves().StartWavePrep();
  EXPECT_FALSE(slotLabel.activeSelf());
  EXPECT_FALSE(turretShown.activeSelf());
  waves().ClearWorld(false);
  EXPECT_TRUE(slotLabel.activeSelf());
  EXPECT_FALSE(hiddenLabel.activeSelf()) << "a slot's hidden label stays hidden";
  EXPECT_TRUE(turretShown.activeSelf());
  EXPECT_TRUE(turretHidden.activeSelf()) << "a built turret's labels all come back";
  EXPECT_TRUE(waves().worldCanvasesToHide.empty());
}

// --- losing

TEST_F(Waves, OnlyTheFirstFailureOfAWaveCountsAndADeathAfterItStillRespawnsThePlayer) {
  LaunchAndStart();
  runner().Advance(2.1);
  data().campfireHealth = 0;
  waves().WaveFailed();  // the campfire broke
  EXPECT_FALSE(waves().isWorking);
  EXPECT_FALSE(waves().startingSoon);
  EXPECT_FALSE(scene().Find("Markers")->activeSelf());
  EXPECT_EQ(store().LoadOr("campfireHealth", -1.0f), 0.0f) << "the broken campfire's health is written";

  // The zombies are still about, before the popup: the player dies to them.
  data().campfireHealth = 7;
  controller().GetDamage(controller().maxHealth);
  EXPECT_EQ(store().LoadOr("campfireHealth", -1.0f), 0.0f) << "a second failure counts for nothing";
  EXPECT_FALSE(controller().enabled());
  runner().Advance(1);
  EXPECT_EQ(Zombies().size(), 2u) << "zombies stay until the popup is closed";

  waves().ClearWorld(true);
  EXPECT_EQ(controller().health, controller().maxHealth) << "never dead for good";
  EXPECT_TRUE(controller().enabled());
  EXPECT_TRUE(player().GetComponent<PlayerMovement>()->enabled());
  runner().Frame();
  EXPECT_TRUE(Zombies().empty());
  EXPECT_EQ(data().waveNumber, 0) << "the same wave again";
}

TEST_F(Waves, APlayerDeathFailsTheLaunchedWave) {
  LaunchAndStart();
  runner().Advance(1.1);
  controller().GetDamage(controller().maxHealth);
  EXPECT_FALSE(waves().isWorking);
  EXPECT_FALSE(waves().startingSoon);
  runner().Advance(2);
  EXPECT_EQ(Zombies().size(), 1u) << "spawning stopped at once";
  waves().ClearWorld(true);
  EXPECT_EQ(controller().health, controller().maxHealth);
  EXPECT_EQ(data().waveNumber, 0);
}

// --- the tutorial wave

TEST_F(Waves, TheTutorialWaveIsHeldWithItsZombieUntilTheTutorialReleasesIt) {
  data().currentTutorialStep = tutorial::kWaveStep;
  LaunchAndStart();
  EXPECT_FALSE(waves().isWorking);
  EXPECT_TRUE(waves().startingSoon);
  EXPECT_TRUE(scene().Find("TutorialZombie")->activeSelf());
  EXPECT_TRUE(scene().Find("Barrier")->activeSelf());
  runner().Advance(3);
  EXPECT_TRUE(Zombies().empty()) << "nothing spawns while held";

  // The tutorial's way: its zombie is killed, then the wave released.
  Kill(*scene().Find("TutorialZombie")->GetComponent<ZombieMovement>());
  EXPECT_TRUE(waves().startingSoon);
  waves().TutorialEnd();
  EXPECT_FALSE(scene().Find("Barrier")->activeSelf());
  EXPECT_EQ(waves().zombiesLeft, 1) << "the tutorial zombie counts as the first";
  EXPECT_EQ(waves().zombiesSpawned, 2) << "and the second spawns at once";
  ASSERT_EQ(Zombies().size(), 1u);
  Kill(*Zombies()[0]);
  EXPECT_FALSE(waves().isWorking);
  EXPECT_EQ(data().waveNumber, 1);
}

TEST_F(Waves, ATutorialZombieStillStandingAtTheReleaseIsCountedWhenItDies) {
  data().currentTutorialStep = tutorial::kWaveStep;
  LaunchAndStart();
  waves().TutorialEnd();
  ASSERT_EQ(Zombies().size(), 1u);
  Kill(*scene().Find("TutorialZombie")->GetComponent<ZombieMovement>());
  EXPECT_TRUE(waves().isWorking) << "one zombie still due";
  Kill(*Zombies()[0]);
  EXPECT_FALSE(waves().isWorking);
}

TEST_F(Waves, ATutorialWaveOfItsZombieAloneKilledBeforeTheReleaseEndsAtTheRelease) {
  dir().Write("data/waves/test/wave_a.json", R"({"zombiesList": ["test/zombie"], "zombiesAmount": 1})");
  Restart();
  data().currentTutorialStep = tutorial::kWaveStep;
  LaunchAndStart();
  Kill(*scene().Find("TutorialZombie")->GetComponent<ZombieMovement>());
  EXPECT_TRUE(waves().startingSoon) << "held: the death alone does not end it";
  waves().TutorialEnd();
  EXPECT_FALSE(waves().startingSoon);
  EXPECT_EQ(data().waveNumber, 1);
  runner().Advance(2);
  EXPECT_TRUE(Zombies().empty());
}

TEST_F(Waves, ADeathInTheHeldTutorialWaveFailsItAndTheWaveCanBePlayedAgain) {
  data().currentTutorialStep = tutorial::kWaveStep;
  LaunchAndStart();
  controller().GetDamage(controller().maxHealth);
  EXPECT_FALSE(waves().startingSoon) << "the held wave failed";
  waves().TutorialEnd();
  EXPECT_FALSE(waves().isWorking) << "a failed wave is not released";
  waves().ClearWorld(true);
  EXPECT_EQ(controller().health, controller().maxHealth);
  EXPECT_FALSE(scene().Find("TutorialZombie")->activeSelf()) << "it waits for the wave again";
  LaunchAndStart();
  EXPECT_TRUE(scene().Find("TutorialZombie")->activeSelf());
}

}  // namespace
}  // namespace eh::game

namespace eh::game {
namespace {

// The wave's analytics events: started and complete name the wave before the count moves on,
// and a wave fails once however many things go wrong.
struct WaveEvents : test::DefenceFixture {
  std::shared_ptr<test::RecordingAnalytics> recorder = std::make_shared<test::RecordingAnalytics>();
  void SetUp() override {
    addServices = [this](Engine& engine) { engine.SetService<analytics::Service>(recorder); };
    StartDefence();
    recorder->Clear();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : recorder->events) out.push_back(e.name);
    return out;
  }
};

TEST_F(WaveEvents, AWonWaveReportsItsStartAndItsEndWithItsNumber) {
  LaunchAndStart();
  runner().Advance(2.1);
  for (ZombieMovement* z : Zombies()) Kill(*z);
  ASSERT_EQ(Names(), (std::vector<std::string>{"wave_started", "wave_complete"}));
  for (const auto& e : recorder->events) {
    EXPECT_EQ(e.properties.front(), analytics::Property("wave_number", 0)) << e.name;
  }
}

TEST_F(WaveEvents, AWaveFailsOnceForTheFirstOfItsFailures) {
  LaunchAndStart();
  runner().Advance(1.1);
  waves().WaveFailed();
  controller().GetDamage(controller().maxHealth);
  ASSERT_EQ(Names(), (std::vector<std::string>{"wave_started", "wave_failed"}));
  EXPECT_EQ(recorder->events[1].properties[1], analytics::Property("result", "campfire_destroyed"));
}

}  // namespace
}  // namespace eh::game
