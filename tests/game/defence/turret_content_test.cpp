// Turrets in content: level 1's six kinds as shipped, each at its three levels, killing real
// zombies on level 1's navmesh from a slot, a wave won by the built turrets alone, the pistol's
// real bullets; and broken turret content refused at load with an error naming the rule.
#include <functional>

#include "content/template_library.h"
#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/defence/campfire.h"
#include "game/defence/wave_controller.h"
#include "turret_fixture.h"

namespace eh::game {
namespace {

// --- level 1 as shipped

struct ShippedTurrets : test::TurretFixture {
  WaveController& Waves() { return *gameData().waveController; }
  // Shots a second at a zombie in range, times the damage of a shot (the flame's ticks).
  static float DamagePerSecond(Turret& t, const Bullet* shot) {
    // A flame has no bullet, so this must return before `shot`, null for it, is read. For the
    // others, a bullet of 4 damage, a multiplier of 1.5 and a reload of 0.5 s give 4 * 1.5 / 0.5 =
    // 12 a second.
    if (t.turretType == TurretType::FLAME) return t.damageMultiplier * 10;
    return shot->damage * t.damageMultiplier / t.shootingDelay;
  }
  // Reads the bullet's values from a live copy made 50 m below the level, out of the way of
  // everything. The copy is marked for destruction at once, so use the result before the next
  // frame runs and do not keep it. Null when the turret has no bulletPrefab, as with the flame.
  const Bullet* ShotOf(const Turret& t) {
    if (!t.bulletPrefab) return nullptr;
    GameObject& copy = scene().Instantiate(*t.bulletPrefab, vec3(0, -50, 0), quat(1, 0, 0, 0));
    scene().Destroy(copy);
    return copy.GetComponent<Bullet>();
  }
  // Sets the campfire as target but no wave controller, so these zombies belong to no wave. A test
  // that wants one to stand still resets targetPosition afterwards.
  GameObject& SpawnZombie(const std::string& kind, vec3 at) {
    GameObject& z = Place(kind, at);
    z.GetComponent<ZombieMovement>()->targetPosition = gameData().campFire;
    return z;
  }
};

// Six kinds, in the card order, each a building of three level models: the unbuilt one inert,
// then two built levels of its own kind, the second better than the first.
TEST_F(ShippedTurrets, EachKindHasAnInertUnbuiltModelAndTwoBuiltLevelsTheSecondBetter) {
  StartShipped();
  const auto& prefabs = gameData().buildingPrefabs;
  ASSERT_EQ(prefabs.size(), 6u);
  // The extremes over all kinds and both built levels. They start at values that the first turret
  // looked at replaces; on a tie the earlier kind stays.
  float longest = 0, fastest = 1e9f;
  TurretType longestKind{}, fastestKind{};
  for (size_t k = 0; k < prefabs.size(); ++k) {
    GameObject& copy = scene().Instantiate(*prefabs[k], vec3(40, 0, 40), quat(1, 0, 0, 0));
    const auto* b = copy.GetComponent<Building>();
    ASSERT_EQ(b->turretByLevel.size(), 3u) << prefabs[k]->name();
    ASSERT_EQ(b->LevelCount(), 3);
    // The prefab's index is its kind: buildingPrefabs, turretsList and the TurretType enumerators
    // must keep one order. The saved buildingSlots numbers are the same values, so reordering one
    // list alone would put another turret into a saved slot.
    const TurretType kind = static_cast<TurretType>(k);
    EXPECT_EQ(gameData().turretsList[k]->turretType, kind) << "card " << k;
    EXPECT_FALSE(b->turretByLevel[0]->enabled()) << prefabs[k]->name() << ": the unbuilt model is inert";
    // Reset for each kind, so level 2 is measured against its own level 1, and level 1 against
    // zero, which makes its damage a second strictly positive.
    float lastRange = 0, lastDps = 0;
    for (size_t level = 1; level < 3; ++level) {
      Turret& t = *b->turretByLevel[level];
      SCOPED_TRACE(prefabs[k]->name() + " level " + std::to_string(level));
      EXPECT_EQ(t.turretType, kind);
      EXPECT_TRUE(t.enabled());
      const Bullet* shot = ShotOf(t);
      if (kind == TurretType::FLAME) {
        EXPECT_FALSE(shot);
        // The collider's authored depth times 7 must match the range to within 0.1 m: a depth of 1
        // allows a range of 6.9 to 7.1. Change one and the other has to follow.
        EXPECT_NEAR(t.flameCollider->GetComponent<BoxCollider>()->size().z * 7, t.range, 0.1f)
            << "the burning flame reaches as far as the range";
      } else {
        // Fatal rather than EXPECT, since the shot is dereferenced here and in DamagePerSecond.
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->turretType, kind);
      }
      const float dps = DamagePerSecond(t, shot);
      // The range may stay the same from one level to the next; the damage must grow.
      EXPECT_GE(t.range, lastRange);
      EXPECT_GT(dps, lastDps) << "an upgrade hurts more";
      lastRange = t.range;
      lastDps = dps;
      if (t.range > longest) longest = t.range, longestKind = kind;
      // The flame is left out because its damage is rated by ticks, not by shootingDelay. The
      // comma joins both assignments under the one `if`, so value and kind change together.
      if (kind != TurretType::FLAME && t.shootingDelay < fastest) fastest = t.shootingDelay, fastestKind = kind;
    }
    scene().Destroy(copy);
  }
  EXPECT_EQ(longestKind, TurretType::SNIPER) << "the sniper reaches farthest";
  EXPECT_EQ(fastestKind, TurretType::MACHINEGUN) << "the machine gun fires fastest";
}

// Each kind alone, built from the save into the first slot, against walkers coming to the
// campfire past it on level 1's navmesh; the player's pistol held back.
TEST_F(ShippedTurrets, EveryKindBuiltInASlotKillsRealZombiesOnLevelOne) {
  // Each pass writes its own save and starts the level afresh, so no turret or zombie of the last
  // kind is left to help the next.
  for (TurretType kind : test::kAllTurretTypes) {
    SCOPED_TRACE(NameOf(kind));
    store().Save("buildingSlots", save::IntMap{{"TURRET_Slot_1", static_cast<int32_t>(kind)}});
    store().Save("buildingLevels", save::IntMap{{"Campfire", 2}, {"Firework", 1}});  // the slot shows
    StartShipped();
    HoldThePistol();
    Building* placed = scene().Find("Base/Slots/TURRET_Slot_1")->GetComponentInChildren<Building>();
    ASSERT_TRUE(placed) << "placed from the save";
    Building& built = *placed;
    // The slot's save places the turret, but no level is saved for it, so it starts unbuilt at 0
    // and the Upgrade() below brings it to 1, the first level that fires.
    ASSERT_EQ(built.buildingLevel, 0);
    // Built, as its zone's last payment leaves it.
    built.Upgrade();
    ASSERT_EQ(built.buildingLevel, 1);
    Turret& t = TurretOf(built);
    EXPECT_TRUE(t.shootingArea->activeInHierarchy()) << "its ring shows";
    const vec3 slot = built.transform().position();
    // The flat direction from the world's origin out through the slot. Spawning further along it
    // puts the slot between the zombies and the middle of the level. A slot at the origin itself
    // would have no direction to normalize.
    const vec3 away = glm::normalize(vec3(slot.x, 0, slot.z));
    // Held weakly: a body goes a second after its death.
    std::vector<Ref<ZombieMovement>> zombies;
    for (int i = 0; i < 4; ++i) {
      // The four start 8, 9, 10 and 11 m beyond the slot, the second and fourth 0.6 m to the side,
      // so that they do not spawn inside one another.
      const vec3 at = slot + away * (8.0f + static_cast<float>(i)) + vec3(0.6f * static_cast<float>(i % 2), 0, 0);
      zombies.emplace_back(SpawnZombie("zombies/walker", at).GetComponent<ZombieMovement>());
    }
    ASSERT_TRUE(runner().RunUntil(
        [&] {
          // An empty Ref counts as killed: its body has already been removed. Testing isDead()
          // alone would read a zombie that is gone.
          for (const Ref<ZombieMovement>& z : zombies) {
            if (z && !z->isDead()) return false;
          }
          return true;
        },
        60))
        << "killed all four";
    // The flame is not held to a shot count; for it, the four deaths are the proof.
    if (kind != TurretType::FLAME) {
      EXPECT_GT(t.shootsAmount, 0);
    }
    // The store outlives a level start, so this kind's slot and levels are taken out before the
    // next pass.
    store().Delete("buildingSlots");
    store().Delete("buildingLevels");
  }
}

// Level 1's four slots built with turrets of four kinds: a wave is won without the player firing
// a shot, the campfire standing.
TEST_F(ShippedTurrets, AWaveIsWonByTheBuiltTurretsAlone) {
  // The numbers are TurretType values, so the four slots get four different kinds. This first
  // start serves only to place them, so that their titles can be read below.
  store().Save("buildingSlots",
               save::IntMap{{"TURRET_Slot_1", 0}, {"TURRET_Slot_2", 1}, {"TURRET_Slot_3", 4}, {"TURRET_Slot_4", 5}});
  StartShipped();
  save::IntMap levels{{"Campfire", 2}, {"Firework", 1}};
  for (GameObject* root : scene().roots()) {
    // `true` takes in inactive objects, so a turret in a slot that is not showing is raised as
    // well. Levels are saved under each building's title, which is known only once the building
    // stands in the level; hence the two starts.
    for (Building* b : root->GetComponentsInChildren<Building>(true)) {
      if (b->buildingType == BuildingType::TURRET) levels[b->buildingTitle] = 2;
    }
  }
  store().Save("buildingLevels", levels);
  store().Save("waveNumber", 5);  // the last wave: thirty walkers, runners and brutes, and the boss
  store().Save("currentTutorialStep", 15);
  // The second start loads the turrets at level 2 and the saved wave; writing the save alone would
  // not change the level already running.
  StartShipped();
  HoldThePistol();
  player().transform().SetPosition({-20, 0, -25});  // far from the fight
  Waves().StartWavePrep();
  Waves().StartWave();
  // isWorking going false says only that the wave is over. The wave number rising from 5 to 6 and
  // the unbroken campfire show that it was won.
  ASSERT_TRUE(runner().RunUntil([&] { return !Waves().isWorking; }, 180));
  EXPECT_EQ(data().waveNumber, 6) << "won";
  EXPECT_FALSE(gameData().campfire->isBroken);
  int fired = 0;
  for (GameObject* root : scene().roots()) {
    // The flame is known by isFlameStarted, the others by their shot count. Each turret adds 0 or
    // 1, and two are enough, since where the zombies walk decides which turrets get to fire.
    for (Turret* t : root->GetComponentsInChildren<Turret>()) fired += t->shootsAmount > 0 || t->isFlameStarted;
  }
  EXPECT_GE(fired, 2);
}

// The player's pistol fires level 1's bullet: it flies and kills, pushing the body away from
// the player.
TEST_F(ShippedTurrets, ThePistolShootsRealZombiesDead) {
  StartShipped();
  const vec3 at = player().transform().position();
  GameObject& z = SpawnZombie("zombies/runner", at + vec3(0, 0, 4));
  auto* zombie = z.GetComponent<ZombieMovement>();
  // Without a target it keeps its place 4 m from the player instead of walking off to the
  // campfire. The pistol is not held back here, unlike in the turret tests above.
  zombie->targetPosition.Reset();  // it stands
  ASSERT_TRUE(runner().RunUntil([&] { return zombie->isDead(); }, 10));
  // A frame more, so that the push shows in the rag doll's velocity before it is read.
  runner().Frame();
  const vec3 push = zombie->bodyParts[0]->velocity();
  // A positive dot product means the first body part moves away from the player. For a zombie due
  // north the direction is (0, 0, 1), so any northward speed passes, whatever the sideways part.
  EXPECT_GT(glm::dot(push, glm::normalize(z.transform().position() - player().transform().position())), 0);
}

// --- broken content

struct BrokenTurretCase {
  // Becomes the end of the test's name, so it must be unique among the cases and made of letters,
  // digits and underscores only.
  const char* name;
  TurretType kind;
  // The turret template and its projectile's, as JSON, to break; the fixture for other content.
  std::function<void(content::Json& turret, content::Json& shot, test::TurretFixture& f)> breakIt;
  // Matched as a substring, so it should be long enough that no other rule's message contains it.
  const char* error;  // part of the message
};

// These three reach into the templates by position: the first child holds the level models, a
// model's first component is its Turret, and a shot's fourth is its Bullet. Moving a component or
// child in TestTurret or TestShot breaks the cases without a compile error. They return
// references, so an edit changes the caller's JSON.
content::Json& Level(content::Json& turret, int level) { return turret["children"][0]["children"][level]; }
content::Json& TurretAt(content::Json& turret, int level) { return Level(turret, level)["components"][0]; }
content::Json& BulletOf(content::Json& shot) { return shot["components"][3]; }

class BrokenTurret : public test::TurretFixture, public ::testing::WithParamInterface<BrokenTurretCase> {};

// Writes intact content, breaks one thing in it, loads the level and looks for the expected
// message among all the errors. Other errors do not fail a case, so a fault that trips several
// rules can still be tested for one of them.
TEST_P(BrokenTurret, IsReportedAtLoad) {
  const BrokenTurretCase& c = GetParam();
  WriteTurretTemplates();
  WriteDefenceLevel();
  const std::string kind = test::KindName(c.kind);
  content::Json turret = content::Json::parse(test::TestTurret(c.kind));
  content::Json shot = content::Json::parse(test::TestShot(c.kind));
  // Runs after the intact templates are written, so that a case can overwrite another template
  // through `f`, and before the turret and shot are written, so that its edits to them reach the
  // disk.
  c.breakIt(turret, shot, *this);
  WriteTemplate("test/turret_" + kind, turret.dump());
  // The flame launches nothing, so it has no shot template to write.
  if (c.kind != TurretType::FLAME) WriteTemplate("test/shot_" + kind, shot.dump());
  content::Json level;
  std::string error;
  ASSERT_TRUE(content::TemplateLibrary::ReadJsonFile((dir().path() / "levels/level1.json").string(), level, error))
      << error;
  // The component at this place holds the game's data, the same one the fixture fills. The list
  // shrinks to the one broken turret, so a message about a turret can come only from it.
  level["objects"][0]["components"][2]["buildingPrefabs"] = {"test/turret_" + kind};
  WriteLevel(1, level.dump());
  // Not StartDefence(), which asserts that the level loads without errors.
  Start(1);
  // The level's rules, and the templates' own fields as the game checks them before it plays.
  std::vector<std::string> errors = levelErrors();
  // Some rules are reported by the level's load and others by the check of the templates, so a
  // case may find its message in either list.
  for (const std::string& e : content().ValidateAll()) errors.push_back(e);
  bool found = false;
  for (const std::string& e : errors) found |= e.find(c.error) != std::string::npos;
  EXPECT_TRUE(found) << "expected \"" << c.error << "\" among " << errors.size() << " errors"
                     << (errors.empty() ? "" : ", first: " + errors.front());
}

struct IntactTurrets : test::TurretFixture {};

// The intact templates load without an error, so that each case shows its own fault.
TEST_F(IntactTurrets, LoadCleanly) {
  WriteTurretTemplates();
  WriteDefenceLevel();
  // Here the whole list of errors must be empty, while the broken cases only search theirs, so the
  // loading scene has to exist as well.
  WriteLoadingScene();
  content::Json level;
  std::string error;
  ASSERT_TRUE(content::TemplateLibrary::ReadJsonFile((dir().path() / "levels/level1.json").string(), level, error));
  for (TurretType kind : test::kAllTurretTypes) {
    // One kind at a time, as in the broken cases, so that a failure names the kind at fault.
    level["objects"][0]["components"][2]["buildingPrefabs"] = {std::string("test/turret_") + test::KindName(kind)};
    WriteLevel(1, level.dump());
    Start(1);
    // front() on an empty list is no danger here: the message after a passing EXPECT_TRUE is never
    // evaluated.
    EXPECT_TRUE(levelErrors().empty()) << NameOf(kind) << ": " << levelErrors().front();
    const std::vector<std::string> all = content().ValidateAll();
    EXPECT_TRUE(all.empty()) << NameOf(kind) << ": " << all.front();
  }
}

// Each case changes one thing, through whichever of the turret, the shot and the fixture it names,
// and picks a kind to which the rule applies. The last lambda turns the case's name into the
// test's, as in Cases/BrokenTurret.IsReportedAtLoad/NoRange, which can be used to run one case
// alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTurret,
    ::testing::Values(
        // A built level with no range, damage, reload or speed.
        BrokenTurretCase{"NoRange", TurretType::GUN, [](auto& t, auto&, auto&) { TurretAt(t, 1)["range"] = 0; },
                         "level 1's turret: range must be above 0 m"},
        BrokenTurretCase{"NoDamage", TurretType::SNIPER,
                         [](auto& t, auto&, auto&) { TurretAt(t, 2)["damageMultiplier"] = 0; },
                         "its damage times the turret's damageMultiplier must be above 0"},
        BrokenTurretCase{"NoShotDamage", TurretType::MACHINEGUN,
                         [](auto&, auto& s, auto&) { BulletOf(s)["damage"] = 0; },
                         "its damage times the turret's damageMultiplier must be above 0"},
        BrokenTurretCase{"NoReload", TurretType::ROCKET,
                         [](auto& t, auto&, auto&) { TurretAt(t, 1)["shootingDelay"] = 0; },
                         "shootingDelay (the reload) must be above 0 s"},
        BrokenTurretCase{"NoSpeed", TurretType::FREEZER, [](auto&, auto& s, auto&) { BulletOf(s)["speed"] = 0; },
                         "speed must be above 0 m/s"},
        BrokenTurretCase{"NoTurn", TurretType::GUN, [](auto& t, auto&, auto&) { TurretAt(t, 2)["rotationSpeed"] = 0; },
                         "rotationSpeed must be above 0 rad/s"},
        BrokenTurretCase{"NoFlameDamage", TurretType::FLAME,
                         [](auto& t, auto&, auto&) { TurretAt(t, 1)["damageMultiplier"] = 0; },
                         "the flame's damage of a tick) must be above 0"},
        // Levels and models.
        BrokenTurretCase{"UnbuiltFires", TurretType::GUN,
                         [](auto& t, auto&, auto&) { Level(t, 0)["components"][0].erase("enabled"); },
                         "(the unbuilt model): its turret must be disabled"},
        BrokenTurretCase{"BuiltDisabled", TurretType::GUN,
                         [](auto& t, auto&, auto&) { TurretAt(t, 1)["enabled"] = false; },
                         "is disabled: a built turret must fire"},
        BrokenTurretCase{"ALevelShort", TurretType::GUN,
                         [](auto& t, auto&, auto&) {
                           // Both paths are valid, so only the count is wrong: 2 entries against
                           // the 3 models L0, L1 and L2.
                           t["components"][0]["turretByLevel"] = {"Levels/L0", "Levels/L1"};
                         },
                         "turretByLevel has 2 entries for 3 level models"},
        BrokenTurretCase{"OnAnotherModel", TurretType::GUN,
                         [](auto& t, auto&, auto&) {
                           // The count is right, 3 for 3, so the length rule passes and entry 1,
                           // which points into L2 instead of L1, is what gets reported.
                           t["components"][0]["turretByLevel"] = {"Levels/L0", "Levels/L2", "Levels/L2"};
                         },
                         "turretByLevel entry 1 must lie on level model 'L1'"},
        BrokenTurretCase{"NoTower", TurretType::SNIPER, [](auto& t, auto&, auto&) { TurretAt(t, 1).erase("tower"); },
                         "needs its tower"},
        BrokenTurretCase{"NoRing", TurretType::SNIPER,
                         [](auto& t, auto&, auto&) { TurretAt(t, 1).erase("shootingArea"); }, "needs its shootingArea"},
        BrokenTurretCase{"SearchMissesFrozen", TurretType::GUN,
                         [](auto& t, auto&, auto&) { TurretAt(t, 1)["allEnemiesMask"] = {11}; },
                         "its allEnemiesMask must select the live (11) and frozen (22) zombies"},
        BrokenTurretCase{"FreezerSeesFrozen", TurretType::FREEZER,
                         [](auto& t, auto&, auto&) {
                           // For the freezer the frozen layer is one too many, whereas
                           // SearchMissesFrozen above breaks the other mask by leaving it out.
                           TurretAt(t, 1)["notFreezedEnemiesMask"] = {11, 22};
                         },
                         "selects the live zombies (11) and not the frozen (22)"},
        BrokenTurretCase{
            "LoopingFlare", TurretType::GUN,
            [](auto& t, auto&, auto&) { Level(t, 1)["children"][0]["children"][1]["components"][0]["looping"] = true; },
            "its muzzleFlare must not loop"},
        BrokenTurretCase{"NoProjectile", TurretType::GUN,
                         [](auto& t, auto&, auto&) { TurretAt(t, 1).erase("bulletPrefab"); }, "needs its bulletPrefab"},
        // Projectiles.
        BrokenTurretCase{"ShotOfAnotherKind", TurretType::GUN,
                         [](auto&, auto& s, auto&) { BulletOf(s)["turretType"] = "SNIPER"; },
                         "is of type SNIPER, its turret GUN"},
        BrokenTurretCase{"DiscreteShot", TurretType::SNIPER,
                         [](auto&, auto& s, auto&) { s["components"][0].erase("collisionDetectionMode"); },
                         "must detect continuously"},
        BrokenTurretCase{"ShotThatMeetsNoZombie", TurretType::GUN, [](auto&, auto& s, auto&) { s["layer"] = 13; },
                         "needs a trigger collider on a layer that meets the zombies"},
        BrokenTurretCase{"SolidShot", TurretType::GUN,
                         [](auto&, auto& s, auto&) { s["components"][1]["isTrigger"] = false; },
                         "needs a trigger collider on a layer that meets the zombies"},
        BrokenTurretCase{"RocketWithoutBlast", TurretType::ROCKET,
                         [](auto&, auto& s, auto&) { BulletOf(s).erase("exploison"); },
                         "a rocket needs its explosion effect (exploison)"},
        BrokenTurretCase{"RocketBlastOfNoSize", TurretType::ROCKET,
                         [](auto&, auto& s, auto&) { BulletOf(s)["range"] = 0; },
                         "a rocket's range (the explosion's radius) must be above 0 m"},
        BrokenTurretCase{"LoopingBlast", TurretType::ROCKET,
                         [](auto&, auto&, auto& f) {
                           // Replaces the effect the rocket refers to and leaves the turret and
                           // its shot intact, so the check has to follow the reference from the
                           // rocket to its explosion.
                           f.WriteTemplate("test/blast", R"({"name": "Blast", "components": [
                               {"type": "ParticleSystem", "looping": true}]})");
                         },
                         "its explosion 'blast' must not loop"},
        BrokenTurretCase{"NegativeRange", TurretType::GUN, [](auto& t, auto&, auto&) { TurretAt(t, 1)["range"] = -1; },
                         "range must be at least 0"},
        // The pistol.
        BrokenTurretCase{"PistolWithoutBullet", TurretType::GUN,
                         [](auto&, auto&, auto& f) { f.WriteTemplate("test/bullet", R"({"name": "Bullet"})"); },
                         "the pistol's bullet 'bullet' has no Bullet"},
        BrokenTurretCase{
            "PistolFiresRockets", TurretType::GUN,
            [](auto&, auto&, auto& f) { f.WriteTemplate("test/bullet", test::TestShot(TurretType::ROCKET)); },
            "is a ROCKET: only turrets launch rockets"}),
    [](const ::testing::TestParamInfo<BrokenTurretCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eh::game
