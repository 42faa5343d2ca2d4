// The player as shipped in level 1: its template, animator and the level's layers work
// together (the clips' events reach the controller, the campfire blocks the walk).
#include <cstdlib>
#include <filesystem>

#include "engine/physics/physics_world.h"
#include "game/player/player_fixture.h"

namespace eh::game {
namespace {

// Nothing is added to PlayerFixture; the derived name only gives these tests a suite of their own.
// They start through StartShipped, so the known values of the test template do not apply here.
struct ShippedPlayer : test::PlayerFixture {
};

TEST_F(ShippedPlayer, LevelOneWiresThePlayerIntoTheRegistry) {
  StartShipped();
  EXPECT_EQ(gameData().playerController.get(), &controller());
  EXPECT_EQ(gameData().playerMovement.get(), &movement());
  EXPECT_EQ(gameData().playerAudioManager.get(), player().GetComponent<PlayerAudioManager>());
  EXPECT_EQ(controller().tools.size(), 5u);
  // Slot 0 is left out on purpose: the test template has null there too, and slots 1 to 4 must
  // each hold an object.
  for (size_t i = 1; i < controller().tools.size(); ++i) EXPECT_TRUE(controller().tools[i]) << "tool " << i;
  EXPECT_TRUE(controller().isEmptyHands);
  EXPECT_FALSE(part("HealthBar").activeSelf()) << "shown only while a wave runs";
  EXPECT_FALSE(part("ShootingArea").activeSelf());
  const LayerMatrix& layers = PhysicsWorld::Get(scene()).layerMatrix();
  // The root and its Body child sit on different layers, so each of these layers is checked
  // against both. If the body met them as well, the walk would be blocked by things the player is
  // meant to reach into.
  for (int layer : {8, 9, 21}) {
    EXPECT_TRUE(layers.Collide(player().layer(), layer)) << "the reach meets layer " << layer;
    EXPECT_FALSE(layers.Collide(part("Body").layer(), layer)) << "the body does not meet layer " << layer;
  }
  EXPECT_FALSE(layers.Collide(player().layer(), 11)) << "zombies meet the body only";
}

TEST_F(ShippedPlayer, TheBuiltCampfireStopsTheWalk) {
  // This has to be in the store before StartShipped, because the test counts on the campfire
  // standing as soon as the level is up.
  store().Save("buildingLevels", save::IntMap{{"Campfire", 1}});
  StartShipped();
  const vec3 start = player().transform().position();
  // A start below -3 lies outside the window of -2.0 to -0.8 checked at the end, so only a real
  // walk of more than 1 m can pass.
  ASSERT_LT(start.z, -3);
  Push({0, 1});  // straight at the campfire at the origin
  runner().Advance(3);
  // isMoving follows the stick and not the distance covered, so it stays true while the fire holds
  // the player back.
  EXPECT_TRUE(movement().isMoving);
  EXPECT_LT(player().transform().position().z, -0.8f) << "stopped in front of the fire";
  EXPECT_GT(player().transform().position().z, -2.0f);
}

TEST_F(ShippedPlayer, TheClipsDeliverBlowsAndShots) {
  StartShipped();
  const vec3 at = player().transform().position();
  test::TestHarvestable& tree = AddHarvestable("Tree", at + vec3(1.2f, 0, 0), 100);
  runner().Frame();
  Walk({0, 0.2f}, 0.04);
  runner().Advance(3);
  EXPECT_GE(Blows("Tree"), 2) << "the chop clip calls CurrentObjectInteract";
  // With 100 health the tree would outlast the test, so it is removed by hand; `tree` must not be
  // used after this. That and the walk away keep chopping out of the shooting part.
  scene().Destroy(tree.gameObject());
  Walk({0, -1}, 0.6);  // away from it, then stand

  AddEnemy("Zombie", player().transform().position() + vec3(0, 0, -4));
  runner().Advance(3);
  EXPECT_TRUE(controller().isShooting);
  size_t bullets = 0;
  // The shipped bullet's object has another name than the test template's "Bullet", so Bullets()
  // would not find it.
  for (GameObject* root : scene().roots()) bullets += root->name() == "PistolBullet" ? 1 : 0;
  EXPECT_GE(bullets, 2u) << "the shoot clip calls SpawnPistolBullet and StopShooting";

  // Taking maxHealth as the damage kills exactly, whatever health the shipped template gives.
  controller().GetDamage(controller().maxHealth);
  runner().Advance(2);
  EXPECT_EQ(animator().stateName(), "dead");
  controller().Reset();
  EXPECT_EQ(animator().stateName(), "idle");
}

// One edit that breaks the test template: the first place where `from` occurs is replaced by `to`,
// and `error` must then turn up among the level's errors.
struct BrokenCase {
  const char* from;
  const char* to;
  const char* error;
};

using test::PlayerFixture;

TEST_F(PlayerFixture, BrokenPlayerContentIsNamed) {
  const BrokenCase cases[] = {
      {R"("./Hand/Pickaxe", "./Hand/Pickaxe"])", R"("./Hand/Pickaxe"])", "tools needs 5 entries"},
      {R"("collectGold": "collect_gold")", R"("collectGold": "collect_golden")",
       "no sound clip named 'collect_golden'"},
      {R"("enemyMask": [11, 22])", R"("enemyMask": [11, 40])", "enemyMask/1: a layer is 0 to 31"},
      {R"("maxHealth": 100)", R"("maxHealth": 0)", "maxHealth must be above 0"},
      {R"("moveSpeed": 4)", R"("moveSpeed": -1)", "moveSpeed must be at least 0"},
      {R"("pistolBullet": "test/bullet")", R"("pistolBullet": null)", "pistolBullet names the template"},
      {R"("orangeSpeed": 80)", R"("orangeSpeed": 0)", "orangeSpeed must be above 0"},
      {R"("radius": 0.5})", R"("radius": -0.5})", "radius must be at least 0"},
  };
  const LogLevel shown = GetLogLevel();
  SetLogLevel(LogLevel::Off);  // the errors are read from the level, not the log
  for (const BrokenCase& c : cases) {
    std::string json = test::TestPlayerTemplate();
    const size_t at = json.find(c.from);
    // Were the text missing, find would give npos and the replace below would throw
    // std::out_of_range.
    ASSERT_NE(at, std::string::npos) << c.from;
    json.replace(at, std::string(c.from).size(), c.to);
    // Written and started directly, since StartLevel asserts that the level has no errors.
    WritePlayerLevel(json);
    Start(1);
    std::string all;
    for (const std::string& e : levelErrors()) all += e + "\n";
    EXPECT_NE(all.find(c.error), std::string::npos) << "expected \"" << c.error << "\" among:\n" << all;
    EXPECT_NE(all.find("templates/test/player.json"), std::string::npos) << "names the file";
  }
  SetLogLevel(shown);
}

}  // namespace
}  // namespace eh::game
