// The authored levels as shipped, side by side: each a layout of its own, each harder than the
// one before it, and from level 2 on one that a player can always go on with, whatever was
// spent: waves are launched and defended with wood and stone, which trees and rocks give
// again and again.
#include <map>
#include <numeric>
#include <set>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/path_service.h"
#include "game/core/authored_data.h"
#include "game/core/saving_manager.h"
#include "game/defence/campfire.h"
#include "game/defence/wave_controller.h"
#include "game/defence/zombie_movement.h"
#include "game/economy/building.h"
#include "game/economy/building_slot.h"
#include "game/economy/locked_area.h"
#include "game/gathering/interactable_object.h"
#include "game/level_fixture.h"
#include "game/player/player_controller.h"

namespace eh::game {
namespace {

// What a level asks of the player, read from it as shipped.
struct Figures {
  vec3 camp;
  std::set<std::pair<int, int>> turretSlots;  // [m] from the campfire, rounded
  std::set<std::string> areas;
  size_t waves = 0;
  int zombies = 0;         // in all its waves
  float health = 0;        // [hp] of all its zombies, the bosses included, on average
  float lastWave = 0;      // [hp] of its last wave
  float fastestSpawn = 0;  // the largest zombiesSpawnSpeed
  float biggestBoss = 0;   // [hp]
  int rewards = 0;         // gold of all its wave chests
};

struct AuthoredLevels : ::testing::Test, test::LevelFixture {
  // A zombie template's health, read from a copy of it placed out of the way.
  float HealthOf(const PrefabRef& prefab) {
    GameObject& z = scene().Instantiate(*prefab, vec3(0, -50, 0), quat(1, 0, 0, 0));
    const float health = z.GetComponent<ZombieMovement>()->maxHealth;
    scene().Destroy(z);
    return health;
  }

  Figures Read(int level) {
    StartShipped(level);
    Figures f;
    f.camp = gameData().campfire->transform().position();
    for (const GameObject* root : scene().roots()) {
      for (const BuildingSlot* slot : root->GetComponentsInChildren<BuildingSlot>(true)) {
        if (slot->id.rfind("TURRET_", 0) != 0) continue;
        const vec3 at = slot->transform().position() - f.camp;
        f.turretSlots.insert({static_cast<int>(std::round(at.x)), static_cast<int>(std::round(at.z))});
      }
    }
    for (const Ref<LockedArea>& area : gameData().lockedAreas) f.areas.insert(area->areaID);
    const WaveController& waves = *gameData().waveController;
    f.waves = waves.waveDataByLevel.size();
    for (size_t i = 0; i < f.waves; ++i) {
      const WaveData& wave = *waves.waveDataByLevel[i];
      float mean = 0;
      for (const PrefabRef& kind : wave.zombiesList)
        mean += HealthOf(kind) / static_cast<float>(wave.zombiesList.size());
      const float boss = wave.bossZombie ? HealthOf(wave.bossZombie) : 0;
      const float health = boss + mean * static_cast<float>(wave.zombiesAmount - (wave.bossZombie ? 1 : 0));
      f.zombies += wave.zombiesAmount;
      f.health += health;
      f.fastestSpawn = std::max(f.fastestSpawn, wave.zombiesSpawnSpeed);
      f.biggestBoss = std::max(f.biggestBoss, boss);
      if (i + 1 == f.waves) f.lastWave = health;
      if (i > 0) {
        EXPECT_GT(wave.zombiesAmount, waves.waveDataByLevel[i - 1]->zombiesAmount)
            << "level " << level << " wave " << i + 1;
        EXPECT_GE(waves.rewardByLevel[i], waves.rewardByLevel[i - 1]) << "level " << level << " wave " << i + 1;
      }
      EXPECT_GT(waves.rewardByLevel[i], 0) << "level " << level << " wave " << i + 1;
    }
    f.rewards = std::accumulate(waves.rewardByLevel.begin(), waves.rewardByLevel.end(), 0);
    return f;
  }

  // What a building asks, from its first level to its top one, leaving out what it asks nothing of.
  static std::set<ResourceType> Asks(const Building& b) {
    std::set<ResourceType> out;
    for (const LevelPrices& level : b.resourcePrices.pricesList) {
      for (size_t i = 0; i < level.levelPrices.size() && i < b.resourceTypes.size(); ++i) {
        if (level.levelPrices[i] > 0) out.insert(b.resourceTypes[i]);
      }
    }
    return out;
  }
};

TEST_F(AuthoredLevels, EachLevelIsALayoutOfItsOwnAndHarderThanTheOneBefore) {
  std::vector<Figures> levels;
  for (int level = 1; level <= 3; ++level) levels.push_back(Read(level));
  for (size_t i = 1; i < levels.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const Figures& before = levels[i - 1];
    const Figures& now = levels[i];
    for (size_t j = 0; j < i; ++j) {
      EXPECT_GT(glm::distance(now.camp, levels[j].camp), 10) << "the camp stands elsewhere than in level " << j + 1;
      EXPECT_NE(now.turretSlots, levels[j].turretSlots) << "the turret slots lie otherwise than in level " << j + 1;
      for (const std::string& area : now.areas) EXPECT_EQ(levels[j].areas.count(area), 0u) << area;
    }
    EXPECT_GE(now.areas.size(), 1u) << "a locked area of its own";
    EXPECT_GT(now.waves, before.waves);
    EXPECT_GT(now.zombies, before.zombies);
    EXPECT_GT(now.health, before.health);
    EXPECT_GT(now.lastWave, before.lastWave);
    EXPECT_GT(now.fastestSpawn, before.fastestSpawn);
    EXPECT_GT(now.biggestBoss, before.biggestBoss);
    EXPECT_GT(now.rewards, before.rewards) << "and pays more for it";
  }
}

TEST_F(AuthoredLevels, FromLevelTwoOnWavesAreLaunchedAndDefendedWithWoodAndStoneInReach) {
  const std::set<ResourceType> renewable{ResourceType::WOOD, ResourceType::STONE};
  for (int level = 2; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    StartShipped(level);
    EXPECT_FALSE(gameData().tutorialController) << "the tutorial runs in level 1 only";
    EXPECT_FALSE(gameData().waveController->tutorialZombie);

    // The campfire (whose price is also its repair's) and the firework with every refill.
    const Building* campfire = gameData().campfire->GetComponent<Building>();
    const Building* firework = gameData().fireworkBuilding.get();
    for (const Building* b : {campfire, firework}) {
      for (ResourceType r : Asks(*b)) EXPECT_TRUE(renewable.count(r)) << b->buildingTitle << " asks " << NameOf(r);
    }
    // A turret that needs no other building, at every level of it.
    bool defended = false;
    for (const auto& card : gameData().turretsList) {
      if (!card->buildingNeeded.empty()) continue;
      GameObject& turret = scene().Instantiate(*card->prefab, vec3(0, -50, 0), quat(1, 0, 0, 0));
      const std::set<ResourceType> asks = Asks(*turret.GetComponent<Building>());
      defended |= std::all_of(asks.begin(), asks.end(), [&](ResourceType r) { return renewable.count(r) > 0; });
      scene().Destroy(turret);
    }
    EXPECT_TRUE(defended) << "no turret is built from wood and stone alone";

    // Trees and rocks the player reaches from the start, before any area is bought.
    nav::NavMesh& mesh = *nav::PathService::Of(scene()).navMesh();
    const vec3 start = gameData().playerController->transform().position();
    std::map<ObjectType, int> inReach;
    for (const GameObject* root : scene().roots()) {
      for (const InteractableObject* o : root->GetComponentsInChildren<InteractableObject>(true)) {
        const nav::Path way = mesh.FindPath(start, o->transform().position());
        if (!way.error && !way.partial) ++inReach[o->objectType];
      }
    }
    EXPECT_GE(inReach[ObjectType::TREE], 40);
    EXPECT_GE(inReach[ObjectType::ROCK], 8);
    EXPECT_EQ(inReach[ObjectType::VEIN], 0) << "ore lies behind a fence that gold opens";
  }
}

// The spawn points around the player at the camp lead to the campfire: the first wave's zombies
// walk there and strike it.
TEST_F(AuthoredLevels, TheFirstWavesZombiesReachTheCampfire) {
  for (int level = 2; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    for (std::string_view key : SavingManager::kAllKeys) store().Delete(key);
    store().Save("buildingLevels", save::IntMap{{"Campfire", 1}, {"Firework", 2}});
    store().Save("currentTutorialStep", 15);
    StartShipped(level);
    Campfire& campfire = *gameData().campfire;
    const float full = campfire.currentHealth;
    WaveController& waves = *gameData().waveController;
    waves.StartWavePrep();
    waves.StartWave();
    EXPECT_TRUE(runner().RunUntil([&] { return campfire.currentHealth < full; }, 90)) << "no zombie came";
  }
}

}  // namespace
}  // namespace eh::game
