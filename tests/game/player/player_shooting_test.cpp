// The enemy search and the pistol: the nearest enemy in range, shot cycles set by the shoot
// clip, and work on a harvestable taking precedence.
#include "engine/render/particle_system.h"
#include "game/player/player_fixture.h"

namespace eh::game {
namespace {

using test::kWeaponRange;
using test::PlayerFixture;

struct ScanCase {
  std::vector<float> distances;  // along +x, in the order the enemies come into the world
  int nearest;                   // index of the enemy picked, or -1 for none
};

TEST_F(PlayerFixture, TheEnemySearchPicksTheNearestInRangeOnTheEnemyLayers) {
  const ScanCase cases[] = {
      {{3, 2, 1}, 2}, {{1, 2, 3}, 0},
      {{2, 4.5f}, 0}, {{kWeaponRange + 0.5f}, -1},  // out of range (the sphere touches the collider, not its centre)
      {{}, -1},
  };
  StartLevel();
  int round = 0;
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << round);
    std::vector<GameObject*> enemies;
    for (size_t i = 0; i < c.distances.size(); ++i) {
      enemies.push_back(&AddEnemy("E" + std::to_string(round) + "_" + std::to_string(i), {c.distances[i], 0, 0}));
    }
    // Colliders on other layers never count, however near.
    GameObject& bystander = AddEnemy("Bystander" + std::to_string(round), {0.5f, 0, 0}, 0);
    runner().Frame();
    controller().CheckForEnemies();
    EXPECT_EQ(controller().enemyTarget.get(), c.nearest < 0 ? nullptr : enemies[static_cast<size_t>(c.nearest)]);
    for (GameObject* e : enemies) scene().Destroy(*e);
    scene().Destroy(bystander);
    runner().Frame();
    ++round;
  }
}

TEST_F(PlayerFixture, FrozenEnemiesAreShotToo) {
  StartLevel();
  GameObject& frozen = AddEnemy("Frozen", {2, 0, 0}, 22);
  runner().Frame();
  EXPECT_EQ(controller().enemyTarget.get(), &frozen);
  EXPECT_TRUE(controller().isShooting);
}

TEST_F(PlayerFixture, StandingWithAnEnemyInRangeShootsItOncePerShotClip) {
  StartLevel();
  GameObject& zombie = AddEnemy("Zombie", {0, 0, -3});
  runner().Frame();
  ASSERT_EQ(controller().enemyTarget.get(), &zombie);
  EXPECT_TRUE(controller().isShooting);
  EXPECT_TRUE(part("Hand/Pistol").activeSelf());
  test::ExpectNear(player().transform().forward(), vec3(0, 0, -1), 1e-4f, "faces the zombie");

  // The shot clip is 0.5 s and fires 0.1 s in: shots at 0.1, 0.6 and 1.1 s.
  runner().Advance(1.2);
  const std::vector<GameObject*> bullets = Bullets();
  ASSERT_EQ(bullets.size(), 3u);
  const vec3 muzzle = part("Hand/Pistol/Muzzle").transform().position();
  test::ExpectNear(bullets.back()->transform().position(), muzzle, 1e-4f, "a bullet starts at the muzzle");
  const vec3 aim = glm::normalize(vec3(0, muzzle.y, -3) - muzzle);  // the zombie raised by the muzzle's height
  test::ExpectNear(bullets.back()->transform().forward(), aim, 1e-4f, "and flies at the zombie");
  EXPECT_TRUE(part("Hand/Pistol/Muzzle").GetComponent<render::ParticleSystem>()->isAlive()) << "the flare flashed";

  // Gone: the cycle under way ends and shooting stops.
  scene().Destroy(zombie);
  runner().Advance(0.5);
  EXPECT_FALSE(controller().isShooting);
  EXPECT_FALSE(animator().GetBool("isShooting"));
  EXPECT_EQ(Bullets().size(), 3u);
}

TEST_F(PlayerFixture, WalkingStopsShootingAndTheShotCycleStartsAgainOnStopping) {
  StartLevel();
  AddEnemy("Zombie", {0, 0, -4});
  runner().Advance(0.2);
  ASSERT_EQ(Bullets().size(), 1u);
  Push({1, 0});
  runner().Advance(0.5);
  EXPECT_FALSE(controller().isShooting);
  EXPECT_EQ(Bullets().size(), 1u) << "no shots while walking";
  EXPECT_NE(controller().enemyTarget.get(), nullptr) << "the search goes on";
  test::ExpectNear(player().transform().forward(), vec3(1, 0, 0), 1e-3f, "faces the walk, not the zombie");
  Release();
  runner().Advance(0.2);
  EXPECT_TRUE(controller().isShooting);
  EXPECT_EQ(Bullets().size(), 2u);
}

TEST_F(PlayerFixture, WorkTakesPrecedenceOverShootingButThePlayerTurnsToTheEnemy) {
  StartLevel();
  AddHarvestable("Tree", {0, 0, 1.2f}, 100);
  runner().Frame();
  Walk({0, -0.2f}, 0.04);
  ASSERT_TRUE(controller().isInteracting);
  GameObject& zombie = AddEnemy("Zombie", {4, 0, 0});
  runner().Advance(1.0);
  EXPECT_EQ(controller().enemyTarget.get(), &zombie);
  EXPECT_FALSE(controller().isShooting);
  EXPECT_TRUE(Bullets().empty());
  EXPECT_FALSE(part("Hand/Pistol").activeSelf());
  vec3 toZombie = zombie.transform().position() - player().transform().position();
  toZombie.y = 0;
  test::ExpectNear(player().transform().forward(), glm::normalize(toZombie), 1e-4f, "turned to the zombie");
  EXPECT_GE(Blows("Tree"), 1) << "the blows still land on the tree";

  // Away from the tree, standing still: now it shoots.
  Walk({0, -1}, 0.75);
  ASSERT_TRUE(controller().targets.empty());
  runner().Advance(0.2);
  EXPECT_TRUE(controller().isShooting);
  EXPECT_EQ(Bullets().size(), 1u);
}

TEST_F(PlayerFixture, TheTurnToAnEnemyStaysUpright) {
  StartLevel();
  AddEnemy("Zombie", {3, 2.5f, 0});  // higher than the player: the shot looks up, the stance does not
  runner().Advance(0.05);
  EXPECT_NEAR(player().transform().forward().y, 0, 1e-5f);
  test::ExpectNear(player().transform().forward(), vec3(1, 0, 0), 1e-3f);
}

}  // namespace
}  // namespace eh::game
