// Gathering content: broken templates are named, and level 1 as shipped can be harvested.
#include <cstdlib>
#include <filesystem>

#include "engine/physics/physics_world.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "game/gathering/gathering_fixture.h"
#include "game/gathering/rock.h"
#include "game/gathering/tree.h"
#include "game/ui/resource_block.h"

namespace eh::game {
namespace {

using test::GatheringFixture;

// Tests gathering content from two sides: damaged templates must each produce an error that names
// the fault, and level 1 as shipped must be playable. The first test swaps one piece of template
// text per BrokenCase, starts the level and searches its collected errors. The ShippedGathering
// tests start the real content with StartShipped, check how loot, harvestables and chests are set
// up, and then play through walking, opening and felling. They look objects up in the running
// scene, so pointers taken before a new start must not be used after it.
struct BrokenCase {
  const char* file;  // the test template changed
  const char* from;
  const char* to;
  const char* error;
};

TEST_F(GatheringFixture, BrokenGatheringContentIsNamed) {
  const BrokenCase cases[] = {
      {"tree", R"("maxHealth": 3)", R"("maxHealth": 4)",
       "has 3 debris groups; it needs one per point of maxHealth (4)"},
      {"tree", R"("maxHealth": 3)", R"("maxHealth": 0)", "maxHealth must be at least 1"},
      {"tree", R"("objectType": "TREE")", R"("objectType": "ROCK")", "a Tree has objectType TREE, not ROCK"},
      {"rock", R"("objectType": "VEIN")", R"("objectType": "TREE")", "a Rock has objectType ROCK or VEIN, not TREE"},
      {"tree", R"("itemPrefab": "test/log")", R"("itemPrefab": null)", "itemPrefab names the loot template"},
      {"tree", R"("piecesPrefab": "test/broken3")", R"("piecesPrefab": null)", "piecesPrefab names the broken model"},
      {"tree", R"("recoveryTime": 5)", R"("recoveryTime": -1)", "recoveryTime must be at least 0"},
      {"broken3", R"("isKinematic": true, )", "", "needs a kinematic Rigidbody"},
      {"broken3", R"(, {"type": "ResourcePiece"})", "", "needs a ResourcePiece"},
      {"broken3", R"("children": [{"name": "P0a")", R"("children": [], "x": [{"name": "P0a")", "unknown key 'x'"},
      {"broken3", R"({"name": "G0", "children": [)", R"({"name": "G0", "children": []}, {"name": "G9", "children": [)",
       "debris group 'G0' of the broken model"},
      {"log", R"("activateTimer": 1)", R"("activateTimer": -1)", "activateTimer must be at least 0"},
      {"log", R"("resourceType": "WOOD")", R"("resourceType": "WOOF")", "unknown ResourceType 'WOOF'"},
      {"chest", R"("colider": ".")", R"("colider": "./Nothing")", "no object at './Nothing'"},
  };
  const LogLevel shown = GetLogLevel();
  SetLogLevel(LogLevel::Off);  // the errors are read from the level, not the log
  // One object for each template a case can change. broken3 has none of its own because the tree
  // names it as its piecesPrefab.
  const std::string placed = R"({"name": "T", "template": "test/tree", "position": [10, 0, 10]},
                                {"name": "R", "template": "test/rock", "position": [-10, 0, 10]},
                                {"name": "L", "template": "test/log", "position": [0, 0, 10]},
                                {"name": "C", "template": "test/chest", "position": [0, 0, 20]})";
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.to);
    // Writes all templates afresh, which undoes the change of the case before.
    WriteGatheringTemplates();
    const std::string name = std::string("test/") + c.file;
    const std::string path = (dir().path() / "templates" / (name + ".json")).string();
    std::ifstream in(path);
    std::string json((std::istreambuf_iterator<char>(in)), {});
    const size_t at = json.find(c.from);
    // Guards the table: if a template's text changes, its case fails here instead of testing an
    // unchanged template.
    ASSERT_NE(at, std::string::npos) << c.from;
    // Only the first match is changed. In broken3, for instance, just the first piece loses its
    // Rigidbody setting.
    json.replace(at, std::string(c.from).size(), c.to);
    WritePlayerLevel(test::TestPlayerTemplate(), vec3(0), placed);
    // Must come after WriteGatheringTemplates, which would overwrite the broken version.
    WriteTemplate(name, json);
    Start(1);
    std::string all;
    for (const std::string& e : levelErrors()) all += e + "\n";
    // Looks for the text anywhere among the errors, because one fault may lead to further
    // messages.
    EXPECT_NE(all.find(c.error), std::string::npos) << "expected \"" << c.error << "\" among:\n" << all;
  }
  SetLogLevel(shown);
}

// Level 1 as shipped, in a copy of the content folder.
struct ShippedGathering : GatheringFixture {
  // Gathers trees, rocks and veins alike through their common base class, at whatever depth they
  // lie in the scene.
  std::vector<InteractableObject*> Harvestables() {
    std::vector<InteractableObject*> out;
    for (GameObject* root : scene().roots()) {
      for (InteractableObject* h : root->GetComponentsInChildren<InteractableObject>(true)) out.push_back(h);
    }
    return out;
  }
  // The loot a template throws out, as built.
  ResourceItem& LootOf(const Prefab& prefab) {
    // Built 50 m below the level, out of the way of the player and the objects under test. The
    // copy stays in the scene.
    GameObject& copy = scene().Instantiate(prefab, vec3(0, -50, 0), quat(1, 0, 0, 0));
    return *copy.GetComponent<ResourceItem>();
  }
};

TEST_F(ShippedGathering, LevelOnesLootIsListedByResourceTypeAndPickedUpOnLayerNine) {
  StartShipped();
  const std::vector<PrefabRef>& loot = gameData().lootResourcePrefabs;
  // The list is read by position, so it needs exactly one entry per resource type, in the order of
  // the enum.
  ASSERT_EQ(loot.size(), static_cast<size_t>(kResourceTypeCount));
  for (int i = 0; i < kResourceTypeCount; ++i) {
    SCOPED_TRACE(NameOf(ResourceAt(i)));
    ASSERT_TRUE(loot[static_cast<size_t>(i)]);
    ResourceItem& item = LootOf(*loot[static_cast<size_t>(i)]);
    EXPECT_EQ(item.resourceType, ResourceAt(i));
    EXPECT_GE(item.amount, 1);
    ASSERT_TRUE(item.collider);
    EXPECT_EQ(item.collider->gameObject().layer(), 9);
    EXPECT_EQ(item.collider->transform().parent(), &item.transform()) << "the pickup sits on a child of the item";
    EXPECT_TRUE(item.collider->isTrigger());
  }
}

TEST_F(ShippedGathering, LevelOnesHarvestablesAreWholeInReachAndThrowTheirOwnLoot) {
  StartShipped();
  const LayerMatrix& layers = PhysicsWorld::Get(scene()).layerMatrix();
  // Harvestables must not be children of this object, or they would disappear along with it.
  const GameObject* quarry = scene().Find("World/Quarry");
  ASSERT_TRUE(quarry);
  std::map<ObjectType, int> kinds;
  for (InteractableObject* h : Harvestables()) {
    SCOPED_TRACE(h->gameObject().name());
    ++kinds[h->objectType];
    EXPECT_TRUE(h->IsActive());
    EXPECT_EQ(h->gameObject().layer(), 8);
    ASSERT_TRUE(h->triggerCollider);
    EXPECT_EQ(&h->triggerCollider->gameObject(), &h->gameObject()) << "the player lists the object its volume is on";
    EXPECT_TRUE(h->triggerCollider->isTrigger());
    EXPECT_TRUE(h->full);
    EXPECT_TRUE(h->particles);
    EXPECT_FALSE(h->transform().IsChildOf(quarry->transform())) << "the quarry object goes when it is unlocked";
    const ResourceType thrown = LootOf(*h->itemPrefab).resourceType;
    // Trees give wood, rocks give stone and the remaining kind, veins, gives ore.
    const ResourceType expected = h->objectType == ObjectType::TREE   ? ResourceType::WOOD
                                  : h->objectType == ObjectType::ROCK ? ResourceType::STONE
                                                                      : ResourceType::ORE;
    EXPECT_EQ(thrown, expected);
    // Holds both ways: each TREE is a Tree, and nothing else is.
    EXPECT_EQ(dynamic_cast<Tree*>(h) != nullptr, h->objectType == ObjectType::TREE);
    // Its debris falls onto the floor and stays out of the player's way.
    GameObject& broken = scene().Instantiate(*h->piecesPrefab, vec3(0, -50, 0), quat(1, 0, 0, 0));
    for (Collider* piece : broken.GetComponentsInChildren<Collider>()) {
      // The pieces must pass through the player and through layer 8, where the harvestables are,
      // yet still land on the debris floor.
      EXPECT_FALSE(layers.Collide(piece->gameObject().layer(), player().layer()));
      EXPECT_FALSE(layers.Collide(piece->gameObject().layer(), 8));
      EXPECT_TRUE(layers.Collide(piece->gameObject().layer(), scene().Find("World/DebrisFloor")->layer()));
    }
    // Removed at once so that the broken models do not pile up over the loop.
    scene().Destroy(broken);
  }
  // Lower bounds only, so that the level can gain objects without breaking the test.
  EXPECT_GT(kinds[ObjectType::TREE], 20);
  EXPECT_GT(kinds[ObjectType::ROCK], 5);
  EXPECT_GT(kinds[ObjectType::VEIN], 3);
}

TEST_F(ShippedGathering, ThePlayerWalksAroundTreesAndRocksNotThroughThem) {
  StartShipped();
  for (const char* name :
       {"World/Forest/Pine01", "World/Forest/Oak01", "World/Rocks/Rock01", "World/OreVeins/OreVein01"}) {
    SCOPED_TRACE(name);
    const GameObject* obstacle = scene().Find(name);
    ASSERT_TRUE(obstacle);
    const vec3 at = obstacle->transform().position();
    // Starts 3 m in front of the obstacle on the z axis, then pushes along +z.
    player().transform().SetPosition(at - vec3(0, 0, 3));
    runner().Frame();
    Push({0, 1});  // straight at it
    runner().Advance(1.5);
    Release();
    runner().Frame();
    // The two bounds belong together. Ending more than 0.4 m before the centre shows that the
    // obstacle blocks, and ending less than 2.5 m away shows that the player did walk.
    EXPECT_LT(player().transform().position().z, at.z - 0.4f) << "stopped in front of it";
    EXPECT_GT(player().transform().position().z, at.z - 2.5f) << "after walking up to it";
  }
}

TEST_F(ShippedGathering, LevelOnesChestsOpenAndThrowTheirCoinsBeforeTheyGo) {
  StartShipped();
  // Chest ids with their coins; a chest added to the level or given another amount must be entered
  // here as well.
  const std::map<std::string, int32_t> expected = {{"grove", 8}, {"quarry", 15}};
  ASSERT_EQ(gameData().levelChests.size(), expected.size());
  for (const Ref<Chest>& ref : gameData().levelChests) {
    Chest& chest = *ref;
    SCOPED_TRACE(chest.chestID);
    ASSERT_TRUE(expected.count(chest.chestID));
    EXPECT_EQ(chest.coinsAmount, expected.at(chest.chestID));
    ASSERT_TRUE(chest.colider);
    EXPECT_EQ(chest.colider->gameObject().layer(), 21);
    EXPECT_EQ(&chest.colider->gameObject(), &chest.gameObject());
    EXPECT_TRUE(chest.audioSource && chest.audioSource->clip);
    chest.Open();
    // The limit of 1.9 s lies just under the 2 s after which an opened chest is destroyed, so the
    // coins must come while it still exists.
    ASSERT_TRUE(runner().RunUntil(
        [&] { return Loot(ResourceType::GOLD).size() == static_cast<size_t>(chest.coinsAmount); }, 1.9));
    // Clears the coins so that the count for the next chest starts at zero.
    for (ResourceItem* coin : Loot(ResourceType::GOLD)) scene().Destroy(coin->gameObject());
    // Lets this chest's removal pass before the loop goes on.
    runner().Advance(2);
  }
  EXPECT_EQ(data().openedChests.size(), expected.size());
}

TEST_F(ShippedGathering, APlayerFellsATreeAndCollectsItsLogsIntoTheBalanceThatOutlivesARestart) {
  StartShipped();
  // The tree that stands farthest from any other harvestable, worked on from the far side.
  InteractableObject* tree = nullptr;
  // Keeps the largest nearest-neighbour distance so far. With one tree 3 m from its neighbour and
  // another 7 m from its own, the second is chosen.
  float best = 0;
  vec3 away(0);
  for (InteractableObject* h : Harvestables()) {
    if (h->objectType != ObjectType::TREE) continue;
    float nearest = 1e9f;
    vec3 from(0);
    for (InteractableObject* other : Harvestables()) {
      const float d = glm::distance(h->transform().position(), other->transform().position());
      if (other != h && d < nearest) nearest = d, from = other->transform().position();
    }
    // The direction from the nearest neighbour to the tree. For a neighbour at x = 4 and a tree at
    // x = 10 it is +x, which puts the player at x = 11.4 with the tree between them.
    if (nearest > best) best = nearest, tree = h, away = Normalized(h->transform().position() - from);
  }
  ASSERT_TRUE(tree);
  const vec3 at = tree->transform().position();
  player().transform().SetPosition(at + 1.4f * vec3(away.x, 0, away.z));
  runner().Frame();
  // With no other harvestable close by, the target can only be this tree, so the logs counted
  // later are all its own.
  ASSERT_EQ(controller().targetObject.get(), &tree->gameObject());
  Walk(-vec2(away.x, away.z) * 0.3f, 0.04);  // a step towards it, then stand
  ASSERT_TRUE(controller().isInteracting);

  const Ref<Tree> felled(tree->gameObject().GetComponent<Tree>());
  // Allows up to 3 s for each point of health.
  ASSERT_TRUE(runner().RunUntil([&] { return !felled->IsActive(); }, 3.0 * felled->maxHealth));
  // Some logs may be picked up during the felling, so those lying and those in the balance are
  // added together. This works because a shipped log is worth 1, unlike the test template's 2.
  EXPECT_EQ(Loot(ResourceType::WOOD).size() + static_cast<size_t>(Balance(ResourceType::WOOD)),
            static_cast<size_t>(felled->maxHealth))
      << "a log per blow, each worth 1";

  // Logs that landed out of reach: the player walks over each once it can be picked up.
  runner().Advance(1.5);
  // Refs, because walking to one log may pick up others and destroy them.
  std::vector<Ref<GameObject>> lying;
  for (ResourceItem* log : Loot(ResourceType::WOOD)) lying.emplace_back(log->gameObject());
  for (const Ref<GameObject>& item : lying) {
    if (!item) continue;  // picked up on the way to another
    player().transform().SetPosition(item->transform().position());
    ASSERT_TRUE(runner().RunUntil([&] { return !item; }, 1));
  }
  // Copied into a number now, since the tree belongs to the scene that the restart replaces.
  const int32_t logs = felled->maxHealth;
  EXPECT_EQ(Balance(ResourceType::WOOD), logs);
  // Finds the label at each call, so it also reads the new interface after the restart.
  auto shown = [&] { return scene().Find("HUD/Balance/Wood")->GetComponent<ResourceBlock>()->amount->text(); };
  EXPECT_EQ(shown(), std::to_string(logs));

  // The balance is saved once it has not changed for timeToSave, so the test waits slightly longer
  // before restarting.
  runner().Advance(data().timeToSave + 0.1);
  StartShipped();
  EXPECT_EQ(Balance(ResourceType::WOOD), logs) << "saved once the balance was quiet";
  EXPECT_EQ(shown(), std::to_string(logs));
}

}  // namespace
}  // namespace eh::game
