// One turret: its search for the nearest zombie, the target it holds and drops, the tower's
// turn, the shots and reloads with the barrel's spin, the freezer's choice, the flame, the
// range ring and the unbuilt model.
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particle_system.h"
#include "turret_fixture.h"

namespace eh::game {
namespace {

constexpr vec3 kAt{12, 0, 12};  // where the turrets stand: far from the player and the campfire

struct TurretTest : test::TurretFixture {
  void SetUp() override { StartTurrets(); }
  // Fixed steps until the turret holds a target, at most a second.
  bool Holds(Turret& t) {
    return runner().RunUntil([&] { return static_cast<bool>(t.enemyTarget); }, 1);
  }
  float Yaw(const Transform& t) {
    const vec3 f = t.forward();
    return std::atan2(f.x, f.z);
  }
};

TEST_F(TurretTest, TheNearestZombieInRangeIsChosenAndEachNearestSoFarShowsItsBar) {
  Turret& t = TurretOf(BuildTurret(TurretType::GUN, kAt));
  // Placed farthest first: the search meets them in that order.
  ZombieMovement& far = StandingZombie(kAt + vec3(5, 0, 0));
  ZombieMovement& middle = StandingZombie(kAt + vec3(0, 0, 4));
  ZombieMovement& near = StandingZombie(kAt + vec3(-3, 0, 0));
  ZombieMovement& outside = StandingZombie(kAt + vec3(0, 0, -6.5f));
  ASSERT_TRUE(Holds(t));
  EXPECT_EQ(t.enemyTarget.get(), &near.gameObject());
  for (ZombieMovement* z : {&far, &middle, &near}) EXPECT_TRUE(z->canvas) << z->gameObject().name();
  EXPECT_FALSE(outside.canvas) << "out of range, never looked at";
}

TEST_F(TurretTest, AZombieMetLaterIsNotChosenFirst) {
  Turret& t = TurretOf(BuildTurret(TurretType::GUN, kAt));
  ZombieMovement& near = StandingZombie(kAt + vec3(2, 0, 0));
  ZombieMovement& far = StandingZombie(kAt + vec3(-4, 0, 0));
  ASSERT_TRUE(Holds(t));
  EXPECT_EQ(t.enemyTarget.get(), &near.gameObject());
  EXPECT_FALSE(far.canvas) << "farther than the best so far when met: no bar";
}

TEST_F(TurretTest, ATieGoesToTheZombieMetFirst) {
  Turret& t = TurretOf(BuildTurret(TurretType::GUN, kAt));
  ZombieMovement& first = StandingZombie(kAt + vec3(3, 0, 0));
  ZombieMovement& second = StandingZombie(kAt + vec3(-3, 0, 0));
  ASSERT_TRUE(Holds(t));
  EXPECT_EQ(t.enemyTarget.get(), &first.gameObject());
  EXPECT_FALSE(second.canvas);
}

TEST_F(TurretTest, AHeldTargetIsKeptWhileANearerOneComesUntilItLeavesTheRange) {
  Turret& t = TurretOf(BuildTurret(TurretType::SNIPER, kAt));
  ZombieMovement& first = StandingZombie(kAt + vec3(5, 0, 0));
  ASSERT_TRUE(Holds(t));
  ASSERT_EQ(t.enemyTarget.get(), &first.gameObject());
  // No search while it holds one.
  ZombieMovement& nearer = StandingZombie(kAt + vec3(1, 0, 0), 1000);
  first.maxHealth = first.health = 1000;
  runner().Advance(0.5);
  EXPECT_EQ(t.enemyTarget.get(), &first.gameObject());
  // Exactly at the range it still holds (the drop is for farther); beyond it, it lets go and
  // the next step's search finds the other.
  first.transform().SetPosition(kAt + vec3(test::kTurretRange[1], 0, 0));
  runner().Advance(0.1);
  EXPECT_EQ(t.enemyTarget.get(), &first.gameObject());
  first.transform().SetPosition(kAt + vec3(test::kTurretRange[1] + 0.05f, 0, 0));
  ASSERT_TRUE(runner().RunUntil([&] { return t.enemyTarget.get() == &nearer.gameObject(); }, 0.2));
}

TEST_F(TurretTest, ARangeAbove100DoesNotWidenTheSearch) {
  Turret& t = TurretOf(BuildTurret(TurretType::SNIPER, kAt));
  t.range = 150;
  ZombieMovement& beyond = StandingZombie(kAt + vec3(0, 0, 101));
  runner().Advance(0.3);
  EXPECT_FALSE(t.enemyTarget);
  EXPECT_FALSE(beyond.canvas);
}

TEST_F(TurretTest, ADeadTargetIsDroppedAndNeverShotAgain) {
  Turret& t = TurretOf(BuildTurret(TurretType::GUN, kAt));
  ZombieMovement& z = StandingZombie(kAt + vec3(0, 0, 3));
  ASSERT_TRUE(Holds(t));
  runner().Advance(0.6);  // its first shot
  Kill(z);
  const size_t shots = Shots().size();
  runner().Advance(0.05);
  EXPECT_FALSE(t.enemyTarget);
  runner().Advance(1);
  EXPECT_LE(Shots().size(), shots) << "no shot at the body";
  EXPECT_FALSE(t.enemyTarget) << "the fallen body is not found again";
}

TEST_F(TurretTest, TheTowerTurnsInTheHorizontalPlaneAtItsRate) {
  Building& b = BuildTurret(TurretType::SNIPER, kAt);
  Turret& t = TurretOf(b);
  Transform& tower = t.tower->transform();
  ASSERT_NEAR(Yaw(tower), 0, 1e-4f);  // facing +z
  // Behind it and above it: the tower turns about the vertical only.
  StandingZombie(kAt + vec3(1.5f, 2.5f, -4), 1000);
  ASSERT_TRUE(Holds(t));
  const float before = Yaw(tower);
  runner().Advance(0.5);
  const float turned = std::abs(Yaw(tower) - before);
  EXPECT_NEAR(turned, test::kTurretTurn[1] * 0.5f, 0.08f) << "2 rad/s";
  EXPECT_NEAR(tower.forward().y, 0, 1e-5f);
  runner().Advance(2);
  test::ExpectNear(tower.forward(), glm::normalize(vec3(1.5f, 0, -4)), 1e-3f, "faces it");
}

// The shots come one reload apart, each a projectile from the muzzle aimed at the target raised
// to the muzzle's height, with its damage multiplied once and the turret as its owner; the
// barrel spins a quarter turn about its X axis each time.
TEST_F(TurretTest, ItFiresOneShotPerReloadAndSpinsItsBarrel) {
  Building& b = BuildTurret(TurretType::GUN, kAt, 2);
  Turret& t = TurretOf(b);
  ZombieMovement& z = StandingZombie(kAt + vec3(0, 0, 4), 1000);  // before the tower: no turn
  ASSERT_TRUE(Holds(t));
  runner().Frame();
  ASSERT_EQ(t.shootsAmount, 1);
  EXPECT_FALSE(t.isReady);
  std::vector<Bullet*> shots = Shots();
  ASSERT_EQ(shots.size(), 1u);
  const Bullet& shot = *shots[0];
  EXPECT_FLOAT_EQ(shot.damage, 1 * test::kTurretDamage[2]);
  EXPECT_EQ(shot.ownerPosition.get(), &t.gameObject());
  const vec3 muzzle = t.muzzleFlare->transform().position();
  const vec3 aim = glm::normalize(z.transform().position() + vec3(0, muzzle.y, 0) - muzzle);
  test::ExpectNear(shot.transform().forward(), aim, 1e-3f, "aimed at the zombie at the muzzle's height");
  EXPECT_TRUE(t.muzzleFlare->isAlive()) << "the flare flashed";
  // Over 2 s at a reload of 0.25 s: 8 shots more or less one.
  runner().Advance(2);
  EXPECT_NEAR(t.shootsAmount, 1 + 8, 1);
  EXPECT_LT(z.health, z.maxHealth) << "the shots landed";
  scene().Destroy(z.gameObject());
  runner().Advance(0.2);  // no more shots; the last spin's 0.1 s is over
  const vec3 barrelX = t.barrel->transform().rotation() * kRight;
  test::ExpectNear(barrelX, glm::normalize(t.tower->transform().forward()), 1e-3f,
                   "it spins about the tower's aim, which stays its X axis");
  const vec3 up = t.barrel->transform().rotation() * kUp;
  const float quarterTurns = static_cast<float>(t.shootsAmount % 4);
  const vec3 expectedUp =
      glm::angleAxis(glm::radians(90.0f * quarterTurns), barrelX) * t.tower->transform().rotation() * kUp;
  test::ExpectNear(up, expectedUp, 1e-3f, "a quarter turn a shot");
}

TEST_F(TurretTest, AReloadOfZeroStillWaitsForTheNextFrame) {
  Turret& t = TurretOf(BuildTurret(TurretType::MACHINEGUN, kAt));
  t.shootingDelay = 0;
  StandingZombie(kAt + vec3(0, 0, 5), 1000);
  ASSERT_TRUE(Holds(t));
  runner().Frames(10);
  // A fixed step each frame (the runner's frame is one fixed step): one shot a frame at most.
  EXPECT_GE(t.shootsAmount, 5);
  EXPECT_LE(t.shootsAmount, 11);
}

TEST_F(TurretTest, TheFreezerDropsItsTargetAfterEveryShotAndLeavesFrozenZombiesToTheOthers) {
  Turret& freezer = TurretOf(BuildTurret(TurretType::FREEZER, kAt));
  ZombieMovement& z = StandingZombie(kAt + vec3(3, 0, 0), 1000);
  ASSERT_TRUE(Holds(freezer));
  runner().Frame();
  ASSERT_EQ(freezer.shootsAmount, 1);
  EXPECT_FALSE(freezer.enemyTarget) << "dropped at the shot";
  ASSERT_TRUE(runner().RunUntil([&] { return z.gameObject().layer() == 22; }, 1)) << "the bolt froze it";
  EXPECT_LT(z.health, z.maxHealth);
  // Frozen, it is left alone by the freezer (even though the freezer took it up again before
  // the bolt landed), but the gun shoots it.
  Turret& gun = TurretOf(BuildTurret(TurretType::GUN, kAt + vec3(0, 0, 2)));
  runner().Advance(1.5);
  EXPECT_FALSE(freezer.enemyTarget);
  EXPECT_EQ(freezer.shootsAmount, 1);
  EXPECT_EQ(gun.enemyTarget.get(), &z.gameObject());
  EXPECT_GE(gun.shootsAmount, 2);
  // Thawed (4 s after the freeze), the freezer takes it up again.
  ASSERT_TRUE(runner().RunUntil([&] { return freezer.shootsAmount == 2; }, 3));
}

TEST_F(TurretTest, TheFlameBurnsWhileATargetIsHeldAndBurnsWhatIsInIt) {
  Turret& t = TurretOf(BuildTurret(TurretType::FLAME, kAt));
  Transform& volume = t.flameCollider->transform();
  EXPECT_FLOAT_EQ(t.flame->damage, test::kTurretDamage[1]) << "the flame's damage is the multiplier";
  // Nothing to burn: the flame stays out, at its own length.
  runner().Advance(0.3);
  EXPECT_FALSE(t.isFlameStarted);
  EXPECT_FLOAT_EQ(volume.localScale().z, 1);

  ZombieMovement& z = StandingZombie(kAt + vec3(0, 0, 4), 1000);
  // The step whose search finds it still puts the flame out; the next lights it.
  ASSERT_TRUE(runner().RunUntil([&] { return static_cast<bool>(t.enemyTarget); }, 1));
  EXPECT_FALSE(t.isFlameStarted);
  runner().Frame();
  EXPECT_TRUE(t.isFlameStarted);
  EXPECT_TRUE(t.flameParticles->isPlaying());
  runner().Advance(0.3);
  EXPECT_FLOAT_EQ(volume.localScale().z, 7) << "grown to seven times its length in 0.2 s";
  // A tick every 0.1 s at most, silent.
  const float before = z.health;
  runner().Advance(1.0);
  const float ticks = (before - z.health) / test::kTurretDamage[1];
  EXPECT_NEAR(ticks, 10, 1.5f);
  EXPECT_FALSE(z.audioSource->isPlaying()) << "fire hits make no sound";
  EXPECT_EQ(t.shootsAmount, 0) << "a flame never shoots";

  // The target gone: the flame goes out and shrinks back.
  scene().Destroy(z.gameObject());
  runner().Advance(0.4);
  EXPECT_FALSE(t.isFlameStarted);
  EXPECT_FALSE(t.flameParticles->isPlaying());
  EXPECT_FLOAT_EQ(volume.localScale().z, 1);
}

TEST_F(TurretTest, TheFlamesSoundBurnsOnlyWithTheSoundOn) {
  Turret& t = TurretOf(BuildTurret(TurretType::FLAME, kAt));
  StandingZombie(kAt + vec3(0, 0, 3), 1000);
  runner().Advance(0.3);
  ASSERT_TRUE(t.isFlameStarted);
  EXPECT_TRUE(t.flameAudioSource->isPlaying());
  t.StopFlame();
  data().sound = false;
  t.StartFlame();
  EXPECT_FALSE(t.flameAudioSource->isPlaying());
}

TEST_F(TurretTest, TheRingTakesItsSizeAtOnceOrGrowsToItInTwoSeconds) {
  Turret& t = TurretOf(BuildTurret(TurretType::ROCKET, kAt, 2));
  Transform& ring = t.shootingArea->transform();
  EXPECT_TRUE(ring.gameObject().activeSelf());
  test::ExpectNear(ring.localScale(), vec3(16, 16, 1), 1e-5f, "restored: 2 x range across at once");
  ring.SetLocalScale(vec3(1));
  t.SetShootingArea(true);
  runner().Advance(1);
  EXPECT_GT(ring.localScale().x, 1);
  EXPECT_LT(ring.localScale().x, 16);
  runner().Advance(1.1);
  test::ExpectNear(ring.localScale(), vec3(16, 16, 1), 1e-5f, "grown in 2 s");
  t.ShowHideShootingArea(false);
  EXPECT_FALSE(ring.gameObject().activeSelf());
}

// The unbuilt model stands in the slot with its build zone: its turret never looks or fires.
TEST_F(TurretTest, TheUnbuiltModelIsInert) {
  Building& b = BuildTurret(TurretType::GUN, kAt, 0);
  Turret& unbuilt = *b.turretByLevel[0];
  ZombieMovement& z = StandingZombie(kAt + vec3(0, 0, 2));
  runner().Advance(1.5);
  EXPECT_FALSE(unbuilt.enemyTarget);
  EXPECT_TRUE(Shots().empty());
  EXPECT_FALSE(z.canvas);
  EXPECT_FALSE(unbuilt.shootingArea->activeSelf()) << "and shows no ring";
}

// Building and upgrading: the ring of the new level's turret grows to its range, the old
// level's turret goes with its model, and the new one fires.
TEST_F(TurretTest, BuiltAndUpgradedTheNewLevelsTurretTakesOver) {
  Building& b = BuildTurret(TurretType::GUN, kAt, 0);
  StandingZombie(kAt + vec3(0, 0, 7), 1000);  // beyond level 1's range, within level 2's
  b.Upgrade();
  Turret& one = *b.turretByLevel[1];
  runner().Advance(2.1);
  test::ExpectNear(one.shootingArea->transform().localScale(), vec3(12, 12, 1), 1e-4f, "level 1's ring");
  EXPECT_FALSE(one.enemyTarget);
  b.Upgrade();
  Turret& two = *b.turretByLevel[2];
  EXPECT_FALSE(one.gameObject().activeInHierarchy());
  ASSERT_TRUE(Holds(two));
  runner().Advance(0.1);
  EXPECT_GE(two.shootsAmount, 1);
  EXPECT_EQ(data().buildingLevels.at(b.buildingTitle), 2);
}

}  // namespace
}  // namespace eh::game
