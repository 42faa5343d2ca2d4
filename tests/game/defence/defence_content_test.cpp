// Defence content: level 1 as shipped (its waves, zombie kinds, layers, launch zone), a wave
// played on it, and broken content refused at load with an error naming the rule.
#include <functional>
#include <set>

#include "content/template_library.h"
#include "defence_fixture.h"
#include "engine/anim/animator.h"
#include "game/defence/campfire.h"
#include "game/defence/launch_area.h"
#include "game/economy/building.h"

namespace eh::game {
namespace {

struct ShippedDefence : test::DefenceFixture {
  // Looks the controller up by its object in the scene, not through GameData, so that a test can
  // check that GameData names the same one.
  WaveController& Controller() { return *scene().Find("Waves")->GetComponent<WaveController>(); }
  // Collects the zombies lying directly under the wrapper, dead ones included, but not those
  // already marked for destruction. The pointers are good only for the current frame, so callers
  // ask again each time.
  std::vector<ZombieMovement*> Spawned() {
    std::vector<ZombieMovement*> out;
    for (const Transform* t : scene().Find("Zombies")->transform().children()) {
      if (auto* z = t->gameObject().GetComponent<ZombieMovement>(); z && !t->gameObject().isDestroying()) {
        out.push_back(z);
      }
    }
    return out;
  }
  void StandAt(vec3 at) {
    Release();
    player().transform().SetPosition(at);
  }
};

TEST_F(ShippedDefence, LevelOneHasSixGrowingWavesWithABossInTheLastAndARewardForEach) {
  StartShipped();
  const WaveController& waves = Controller();
  ASSERT_GE(waves.waveDataByLevel.size(), 6u);
  ASSERT_EQ(waves.rewardByLevel.size(), waves.waveDataByLevel.size());
  for (size_t i = 0; i < waves.waveDataByLevel.size(); ++i) {
    const WaveData& wave = *waves.waveDataByLevel[i];
    // The first wave has none before it to be compared with. Sizes must rise strictly, while two
    // waves in a row may pay the same.
    if (i > 0) {
      EXPECT_GT(wave.zombiesAmount, waves.waveDataByLevel[i - 1]->zombiesAmount) << "wave " << i + 1 << " grows";
      EXPECT_GE(waves.rewardByLevel[i], waves.rewardByLevel[i - 1]) << "and pays no less";
    }
    EXPECT_GT(waves.rewardByLevel[i], 0);
    // Checked both ways: the last wave must have a boss and every earlier one must not.
    EXPECT_EQ(static_cast<bool>(wave.bossZombie), i + 1 == waves.waveDataByLevel.size()) << "a boss in the last";
  }
  EXPECT_EQ(gameData().waveController.get(), &waves);
  EXPECT_TRUE(scene().Find("Waves")->activeSelf()) << "woken by the start-up";
  EXPECT_FALSE(scene().Find("TutorialZombie")->activeSelf());
  EXPECT_FALSE(scene().Find("TutorialBarrier")->activeSelf());
  EXPECT_FALSE(scene().Find("Defence/ZombieWaypoints")->activeSelf());
  EXPECT_TRUE(scene().Find("Base/Slots/Firework/Firework/Levels/Loaded/LaunchZone")->GetComponent<LaunchArea>());
}

TEST_F(ShippedDefence, TheZombieKindsLookWalkAndStrikeEachInTheirOwnWay) {
  StartShipped();
  // A set of prefabs, so a kind that appears in several waves is looked at once. The sizes of the
  // two sets below are compared with it: two kinds sharing a torso mesh or a controller would make
  // one of them smaller.
  std::set<const Prefab*> kinds;
  for (const auto& wave : Controller().waveDataByLevel) {
    for (const PrefabRef& z : wave->zombiesList) kinds.insert(z.get());
    if (wave->bossZombie) kinds.insert(wave->bossZombie.get());
  }
  ASSERT_GE(kinds.size(), 3u) << "two kinds at least and a boss";
  std::set<const render::Mesh*> torsos;
  std::set<const anim::Controller*> animators;
  for (const Prefab* kind : kinds) {
    GameObject& z = scene().Instantiate(*kind, vec3(30, 0, 30), quat(1, 0, 0, 0));
    const auto* zombie = z.GetComponent<ZombieMovement>();
    ASSERT_TRUE(zombie) << kind->name();
    // The mesh at index 1 stands for the kind's model; at() makes a zombie with fewer meshes fail
    // here instead of reading past the end.
    torsos.insert(zombie->meshes.at(1)->mesh.get());
    const anim::Controller& c = *z.GetComponent<anim::Animator>()->controller;
    animators.insert(&c);
    for (const char* state : {"walk", "attack"}) {
      // The state leads to its clip by name, so both lookups have to succeed. A clip without
      // tracks would pass them and still leave the body stiff, hence the check that follows.
      const anim::State* s = c.FindState(state);
      ASSERT_TRUE(s && c.FindClip(s->clip)) << kind->name() << " " << state;
      EXPECT_FALSE(c.FindClip(s->clip)->tracks.empty()) << kind->name() << ": its " << state << " moves the body";
    }
    // The blow is an event in the attack clip, calling AttackTarget by name. A clip with another
    // name there would play the swing and hurt nobody.
    EXPECT_EQ(c.FindClip("attack")->events.at(0).function, "AttackTarget");
    scene().Destroy(z);
  }
  EXPECT_EQ(torsos.size(), kinds.size()) << "a model of its own";
  EXPECT_EQ(animators.size(), kinds.size()) << "clips of its own";
}

TEST_F(ShippedDefence, TheLayersKeepZombiesBonesReachesAndProjectilesApart) {
  StartShipped();
  const LayerMatrix& layers = PhysicsWorld::Get(scene()).layerMatrix();
  struct Case {
    int a, b;
    bool meet;
    const char* why;
  };
  // The layers as the rows use them: 0 the level's solids, the campfire's volume and the zones, 7
  // the player's body, 11 living zombies, 12 their ground, 13 rag-doll bones, 14 the player's
  // reach, 15 projectiles, 22 frozen zombies, 23 flames. Frozen zombies have a layer of their own,
  // so whatever should touch a zombie needs a row for both 11 and 22.
  const Case cases[] = {
      {11, 11, true, "zombies block one another"},
      {11, 0, true, "zombies meet the campfire's volume and the level's solids"},
      {11, 12, true, "zombies stand on their ground"},
      {22, 12, true, "frozen ones too"},
      {13, 12, true, "rag-doll bones fall onto it"},
      {13, 11, false, "bones do not trip the living"},
      {14, 11, true, "the player's reach meets zombies"},
      {14, 22, true, "frozen ones too"},
      {14, 7, false, "not the player's own body"},
      {14, 0, false, "nor the zones, which meet the body"},
      {14, 13, false, "nor fallen bones"},
      {15, 11, true, "projectiles hit zombies"},
      {15, 22, true, "frozen ones too"},
      {15, 0, false, "projectiles do not meet delivery zones"},
      {15, 7, false, "nor the player"},
      {23, 11, true, "flames burn zombies"},
      {23, 22, true, "frozen ones too"},
      {7, 12, false, "the player does not walk on the zombies' ground"},
  };
  // Goes on after a mismatch, so that one run reports every wrong pair.
  for (const Case& c : cases) EXPECT_EQ(layers.Collide(c.a, c.b), c.meet) << c.a << "/" << c.b << ": " << c.why;
}

// The wave as level 1 plays it: launched from the firework's zone, zombies spawned around the
// player walk the level's navmesh to the campfire, strike it, die to damage and drop gold.
TEST_F(ShippedDefence, AWaveIsLaunchedFoughtAndWonOnLevelOne) {
  // The firework starts at level 2 because launching uses up a level: it is down to 1 once the
  // wave is announced.
  store().Save("buildingLevels", save::IntMap{{"Campfire", 1}, {"Firework", 2}});
  StartShipped();
  StandAt(scene().Find("Base/Slots/Firework/Firework/Levels/Loaded/LaunchZone")->transform().position());
  ASSERT_TRUE(runner().RunUntil([&] { return Controller().startingSoon; }, 1.5));
  EXPECT_EQ(gameData().fireworkBuilding->buildingLevel, 1);
  StandAt({0, 0, -7});
  Controller().StartWave();  // the new-wave popup's call, 6 s after the launch once it exists
  const GameObject* campfire = gameData().campFire.get();
  // Each zombie is shot down once it has struck: the campfire, or the player when its way to the
  // campfire passes by. The player's pistol is held back (it finds no enemies), so that every
  // zombie gets to strike.
  player().GetComponent<PlayerController>()->enemyMask = 0;
  int atTheCampfire = 0, atThePlayer = 0;
  // The condition does the fighting as well: on each check it looks at the zombies present, kills
  // those that have struck, and ends when the controller stops working. After 90 s without an end
  // the assertion fails and prints both counts.
  ASSERT_TRUE(runner().RunUntil(
      [&] {
        for (ZombieMovement* z : Spawned()) {
          // A dead zombie can still lie under the wrapper; without this it would be counted again
          // on the next check.
          if (z->isDead()) continue;
          // Zombies appear over time, so each gets its blow counter when it is first seen, and
          // only one.
          if (!z->GetComponent<test::BlowCounter>()) z->gameObject().AddComponent<test::BlowCounter>();
          // Waits for a blow that has landed, not just for the attack to begin, so that the counts
          // below speak of real strikes.
          if (!z->isAttacking || z->GetComponent<test::BlowCounter>()->blows < 1) continue;
          if (z->targetPosition == campfire) {
            EXPECT_LT(glm::distance(z->transform().position(), campfire->transform().position()), 3.0f);
            ++atTheCampfire;
          } else {
            ++atThePlayer;
          }
          const vec3 shooter = player().transform().position();
          // Two hits, to go through both being hurt and dying. The health is read again for the
          // second one, so that it takes all that is left: of 20, first 10 and then the other 10.
          z->GetDamage(z->health / 2, 0, shooter, false);
          z->GetDamage(z->health, 0.1f, shooter, false);
        }
        return !Controller().isWorking;
      },
      90))
      << atTheCampfire << " struck the campfire, " << atThePlayer << " the player";
  EXPECT_GE(atTheCampfire, 1);
  // Every zombie of the wave must have struck exactly once in the count. One that died on its way,
  // never arrived or was counted twice would break the sum.
  EXPECT_EQ(atTheCampfire + atThePlayer, Controller().zombiesAmount);
  const int struck = atTheCampfire + atThePlayer;
  EXPECT_GE(Loot(ResourceType::GOLD).size(), static_cast<size_t>(struck)) << "gold dropped";
  EXPECT_EQ(data().waveNumber, 1);
  // The reward is that of the wave just won, index 0, although waveNumber has already moved on to
  // 1.
  EXPECT_EQ(data().waveChestReward, Controller().rewardByLevel[0]);
  Controller().ClearWorld(false);
  Controller().SpawnChest(false);
  EXPECT_EQ(WaveChests().size(), 1u);
}

// The same wave lost: the zombies break the campfire, which loses a level down to 1 and fails
// the wave; the same wave is played again.
TEST_F(ShippedDefence, ZombiesBreakTheCampfireAndTheWaveFails) {
  // Level 2, so that the break has a level to take.
  store().Save("buildingLevels", save::IntMap{{"Campfire", 2}, {"Firework", 2}});
  store().Save("currentTutorialStep", 15);  // past the tutorial, whose campfire cannot break
  StartShipped();
  Campfire& campfire = *gameData().campfire;
  ASSERT_FALSE(campfire.isBroken);
  StandAt({0, 0, -30});  // far from the fight, so the zombies go for the campfire
  Controller().StartWavePrep();
  Controller().StartWave();
  // Set only once the wave is running: a health of 12 saved before the start would have been
  // healed to full by the level start.
  campfire.currentHealth = 12;  // a few blows from broken
  ASSERT_TRUE(runner().RunUntil([&] { return !Controller().isWorking; }, 120));
  EXPECT_TRUE(campfire.isBroken);
  EXPECT_EQ(campfire.building->buildingLevel, 1);
  EXPECT_EQ(data().buildingLevels.at("Campfire"), 1) << "the level it lost is saved";
  EXPECT_FALSE(Controller().startingSoon);
  EXPECT_EQ(data().waveNumber, 0) << "a lost wave is played again";
  // The default of -1 tells a record that was never written from a saved health of 0.
  EXPECT_EQ(store().LoadOr("campfireHealth", -1.0f), 0.0f) << "the wave's failure records the health";
}

// --- broken content

struct BrokenCase {
  const char* name;
  // Gets the fixture, to rewrite files beside the level such as templates and animators, and the
  // level's JSON, to edit in place. Most cases need only one of the two.
  std::function<void(test::DefenceFixture&, content::Json& level)> breakIt;
  const char* error;  // part of the message
};

// Finds a top-level object by name and returns a reference into the level, so that assigning to it
// edits the level itself. For an unknown name it returns a shared value outside the level, and
// edits to that change nothing in it.
content::Json& Root(content::Json& level, const std::string& name) {
  for (content::Json& o : level["objects"]) {
    if (o["name"] == name) return o;
  }
  static content::Json none;
  return none;
}
// Relies on the WaveController being the first component of the Waves object.
content::Json& Controller(content::Json& level) { return Root(level, "Waves")["components"][0]; }
// Writes the test zombie's template with the first occurrence of one piece of text replaced. The
// piece must match the template to the letter: if it is not found, replace throws
// std::out_of_range and the test fails there.
void Zombie(test::DefenceFixture& f, const std::string& from, const std::string& to) {
  std::string json = test::TestZombie("Zombie", test::kZombieHealth, test::kZombieCoins);
  json.replace(json.find(from), from.size(), to);
  f.WriteTemplate("test/zombie", json);
}

class BrokenDefence : public test::DefenceFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenDefence, IsReportedAtLoad) {
  WriteDefenceLevel();
  content::Json level = ReadLevel();
  // Runs after the good level has been written and before the start, so that the load reads what
  // the case has broken, with all else left whole.
  GetParam().breakIt(*this, level);
  WriteLevel(1, level.dump());
  Start(1);
  ExpectLevelError(GetParam().error);
}

// Each case breaks one rule and keeps the neighbouring ones, so that the message it expects is the
// one reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDefence,
    ::testing::Values(
        BrokenCase{"BoneAwake",
                   [](auto& f, content::Json&) {
                     // Drops both flags, so the bone would be moved by physics from the start. The
                     // next case keeps it kinematic and drops only the dormancy; the same message
                     // covers both.
                     Zombie(f,
                            R"({"type": "Rigidbody", "mass": 5, "isKinematic": true, "dormantWhileKinematic": true})",
                            R"({"type": "Rigidbody", "mass": 5})");
                   },
                   "its Rigidbody must start kinematic and dormant while kinematic"},
        BrokenCase{"BoneNotDormant",
                   [](auto& f, content::Json&) {
                     Zombie(f,
                            R"({"type": "Rigidbody", "mass": 5, "isKinematic": true, "dormantWhileKinematic": true})",
                            R"({"type": "Rigidbody", "mass": 5, "isKinematic": true})");
                   },
                   "its Rigidbody must start kinematic and dormant while kinematic"},
        BrokenCase{"ZombieOffItsLayer", [](auto& f, content::Json&) { Zombie(f, R"("layer": 11)", R"("layer": 0)"); },
                   "a live zombie is on layer 11"},
        BrokenCase{"ZombieThatNeverStrikes",
                   [](auto& f, content::Json&) {
                     // An animator with a walk state but none for the attack. As the blow comes
                     // from the attack clip's event, such a zombie could reach its target and do
                     // nothing.
                     f.dir().Write("data/animators/test_zombie.json", R"({"bools": ["isWalking", "isAttacking"],
                       "states": [{"name": "walk", "clip": ""}]})");
                   },
                   "never strikes"},
        BrokenCase{"ZombieWithoutPaths",
                   [](auto& f, content::Json&) { Zombie(f, R"({"type": "PathRequester"},)", ""); },
                   "needs a PathRequester"},
        BrokenCase{"PlayerWithoutReach",
                   [](auto& f, content::Json&) { f.WriteTemplate("test/player", test::TestPlayerTemplate()); },
                   "the player needs a trigger volume tagged \"Player\""},
        BrokenCase{"RewardMissing", [](auto&, content::Json& l) { Controller(l)["rewardByLevel"] = {10}; },
                   "one reward per wave"},
        BrokenCase{"NegativeReward",
                   [](auto&, content::Json& l) {
                     // Still two rewards, so the count is right and only the negative one is at
                     // fault.
                     Controller(l)["rewardByLevel"] = {10, -1};
                   },
                   "must be 0 or more gold"},
        BrokenCase{"OneWave",
                   [](auto&, content::Json& l) {
                     // The rewards are cut down along with the waves; otherwise the rule of one
                     // reward per wave would be broken too.
                     Controller(l)["waveDataByLevel"] = {"waves/test/wave_a"};
                     Controller(l)["rewardByLevel"] = {10};
                   },
                   "two waves at least"},
        BrokenCase{"SpawnIntervalsCrossed",
                   [](auto&, content::Json& l) {
                     // A lowest interval of 2 above a highest of 1 leaves no range to pick from.
                     Controller(l)["spawnFrequencyMin"] = 2;
                     Controller(l)["spawnFrequencyMax"] = 1;
                   },
                   "spawnFrequencyMax must be at least spawnFrequencyMin"},
        BrokenCase{"ControllerAwake", [](auto&, content::Json& l) { Root(l, "Waves")["active"] = true; },
                   "starts hidden"},
        BrokenCase{"ControllerUnnamed",
                   [](auto&, content::Json& l) { l["objects"][0]["components"][2].erase("waveController"); },
                   "GameData's waveController must name it"},
        BrokenCase{"NoCampfire", [](auto&, content::Json& l) { l["objects"][0]["components"][2].erase("campFire"); },
                   "GameData needs campFire"},
        BrokenCase{"NoWaveChest",
                   [](auto&, content::Json& l) { l["objects"][0]["components"][2].erase("ChestPrefab"); },
                   "GameData needs ChestPrefab"},
        BrokenCase{"NoSpawnPoints", [](auto&, content::Json& l) { Root(l, "SpawnPoints")["children"] = {}; },
                   "needs spawnPoints"},
        BrokenCase{"TutorialZombieAmongTheSpawned",
                   [](auto&, content::Json& l) {
                     // Copied before the original is changed, so that the copy keeps its name and
                     // components.
                     content::Json z = Root(l, "TutorialZombie");
                     // From here on the original is found as Gone. It is renamed, hidden and
                     // emptied so that the copy under Zombies is the only tutorial zombie left,
                     // and where it lies is all that is wrong.
                     Root(l, "TutorialZombie")["name"] = "Gone";
                     Root(l, "Gone")["active"] = false;
                     Root(l, "Gone")["components"] = content::Json::array();
                     Root(l, "Zombies")["children"] = {z};
                     Controller(l)["tutorialZombie"] = "Zombies/TutorialZombie";
                   },
                   "must not lie under zombiesWrapper"},
        BrokenCase{"TutorialZombieOfNoController",
                   [](auto&, content::Json& l) { Root(l, "TutorialZombie")["components"][0].erase("waveController"); },
                   "waveController must be the level's WaveController"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eh::game
