// A whole wave on the test level: launched, spawned, walked, fought, won, cleared and paid.
#include "defence_fixture.h"

namespace eh::game {
namespace {

struct Wave : test::DefenceFixture {};

TEST_F(Wave, ZombiesWalkTheNavmeshToTheCampfireStrikeItDieAndTheLastDeathWinsTheWave) {
  test::DefenceOptions options;
  options.obstacle = true;
  StartDefence(options);
  data().waveNumber = 1;  // wave_b: two zombies, then the boss
  LaunchAndStart();
  EXPECT_TRUE(waves().isWorking);
  EXPECT_TRUE(controller().shootingArea->activeSelf());

  // Each zombie that has struck the campfire is shot down, as the turrets would.
  std::vector<vec3> spawnedAt;
  std::vector<test::BlowCounter*> counters;
  int struck = 0;
  const bool over = runner().RunUntil(
      [&] {
        for (ZombieMovement* z : Zombies()) {
          if (z->isDead()) continue;
          if (!z->GetComponent<test::BlowCounter>()) {
            counters.push_back(&z->gameObject().AddComponent<test::BlowCounter>());
            spawnedAt.push_back(z->transform().position() - player().transform().position());
          }
          const auto* blows = z->GetComponent<test::BlowCounter>();
          if (z->isAttacking && z->targetPosition == scene().Find("CampfireReach") && blows->blows >= 1) {
            ++struck;
            Kill(*z);
          }
        }
        return !waves().isWorking;
      },
      60);
  ASSERT_TRUE(over) << "zombies spawned " << spawnedAt.size() << ", struck " << struck;
  EXPECT_EQ(struck, 3) << "every zombie reached the campfire and struck it";
  ASSERT_EQ(spawnedAt.size(), 3u);
  for (const vec3& offset : spawnedAt) {
    EXPECT_NEAR(glm::length(vec2(offset.x, offset.z)), test::kSpawnDistance, 0.5f) << "at a spawn point";
  }
  EXPECT_EQ(waves().zombiesSpawned, 3);
  EXPECT_EQ(Loot(ResourceType::GOLD).size(), static_cast<size_t>(2 * test::kZombieCoins)) << "the boss drops none";

  // Won: the wave number and the chest it earned are written together.
  EXPECT_FALSE(waves().startingSoon);
  EXPECT_FALSE(controller().shootingArea->activeSelf());
  EXPECT_FALSE(scene().Find("Markers")->activeSelf());
  EXPECT_EQ(Stored("waveNumber"), 2);
  EXPECT_EQ(Stored("waveChestReward"), 20);

  runner().Advance(1.5);
  EXPECT_TRUE(Zombies().empty()) << "the bodies are removed after their fall";
  waves().ClearWorld(false);
  waves().SpawnChest(false);
  EXPECT_TRUE(waves().worldIsClear);
  EXPECT_EQ(data().waveChestReward, 20) << "placing the chest adds nothing more";
}

}  // namespace
}  // namespace eh::game
