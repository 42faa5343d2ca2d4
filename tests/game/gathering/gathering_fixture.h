#pragma once
// A level with the test player (player_fixture.h) and gathering content whose values are known:
//   test/tree    a Tree of maxHealth 3 and recoveryTime 5, throwing test/log; its broken model
//                test/broken3 has groups G0, G1, G2 of two pieces each
//   test/rock    the same as a Rock with objectType VEIN, throwing test/ore
//   loot         test/coin (GOLD 1), test/log (WOOD 2), test/stone, test/ore, test/plank,
//                test/ingot (1 each): speed 4, a pickup delay of 1 s, the pickup on a child
//                on layer 9; the log and stone carry an audio source
//   test/chest   a Chest with its collider on layer 21, an opening sound and an animator whose
//                opening clip calls SpawnCoins 0.3 s in; the small level's two chests are copies
// GameData lists the six loot templates by ResourceType. Layers as in the game: debris (6)
// meets only the floor (10).
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "game/gathering/chest.h"
#include "game/gathering/interactable_object.h"
#include "game/gathering/resource_item.h"
#include "game/player/player_fixture.h"

namespace eh::test {

inline constexpr float kPickupDelay = 1;
inline constexpr float kRecoveryTime = 5;
inline constexpr int kLogAmount = 2;
inline constexpr float kChestCoinsAt = 0.3f;
// The small level's chests Chest1 ("c1", 5 coins) and Chest2 ("c2", 3 coins) stand here.
inline constexpr vec3 kChestPositions[] = {{6, 0, -20}, {-6, 0, -20}};

inline std::string TestPiece(const std::string& name, float y) {
  return R"({"name": ")" + name + R"(", "layer": 6, "position": [0.3, )" + std::to_string(y) + R"(, 0.1],
    "components": [{"type": "Rigidbody", "isKinematic": true, "mass": 0.25},
                   {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}, {"type": "ResourcePiece"}]})";
}

// Groups G0..G(n-1), group i two pieces at the height 2.5 - 0.8 i.
inline std::string TestBroken(int groups) {
  std::string children;
  for (int g = 0; g < groups; ++g) {
    const std::string id = std::to_string(g);
    const float y = 2.5f - 0.8f * static_cast<float>(g);
    children += std::string(g ? "," : "") + R"({"name": "G)" + id + R"(", "children": [)" +
                TestPiece("P" + id + "a", y) + "," + TestPiece("P" + id + "b", y + 0.3f) + "]}";
  }
  return R"({"name": "Broken", "children": [)" + children + "]}";
}

inline std::string TestHarvestableTemplate(const std::string& kind, const std::string& type, const std::string& item) {
  return R"({"name": ")" + kind + R"(", "layer": 8, "components": [
      {"type": ")" +
         kind + R"(", "objectType": ")" + type + R"(", "maxHealth": 3, "recoveryTime": 5,
       "piecesPrefab": "test/broken3", "itemPrefab": ")" +
         item + R"(", "full": "./Full",
       "triggerCollider": ".", "particles": "./Chips"},
      {"type": "SphereCollider", "isTrigger": true, "center": [0, 0.9, 0], "radius": 1}],
    "children": [
      {"name": "Full"},
      {"name": "Solid", "components": [{"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.3, "height": 2}]},
      {"name": "Chips", "components": [{"type": "ParticleSystem", "playOnAwake": false, "looping": false,
        "duration": 0.1, "rateOverTime": 0, "bursts": [{"time": 0, "count": 5}]}]}]})";
}

inline std::string TestLoot(const std::string& type, int amount, bool withSound) {
  const std::string sound = withSound ? R"(, {"type": "AudioSource", "clip": "chop", "playOnAwake": true})" : "";
  return R"({"name": "Loot)" + type + R"(", "components": [
      {"type": "ResourceItem", "resourceType": ")" +
         type + R"(", "amount": )" + std::to_string(amount) +
         R"(, "speed": 4, "collider": "./Pickup", "activateTimer": 1})" + sound + R"(],
    "children": [{"name": "Pickup", "layer": 9, "components": [
      {"type": "SphereCollider", "isTrigger": true, "center": [0, 0.3, 0], "radius": 0.5}]}]})";
}

inline std::string TestChestAnimator() {
  return R"({"triggers": ["Open"],
    "states": [{"name": "closed", "clip": ""}, {"name": "open", "clip": "open"}],
    "transitions": [{"from": "closed", "to": "open", "when": ["Open"], "fade": 0}],
    "clips": [{"name": "open", "length": 0.6, "loop": false,
               "tracks": [{"path": "Lid", "property": "rotation", "keys": [[0, 0, 0, 0], [0.3, -110, 0, 0]]}],
               "events": [{"time": 0.3, "function": "SpawnCoins"}]}]})";
}

inline std::string TestChestTemplate() {
  return R"({"name": "Chest", "layer": 21, "components": [
      {"type": "Chest", "animator": ".", "colider": ".", "audioSource": "."},
      {"type": "BoxCollider", "center": [0, 0.35, 0], "size": [1, 0.7, 0.7]},
      {"type": "Animator", "controller": "animators/test_chest"},
      {"type": "AudioSource", "clip": "chest_open"}],
    "children": [{"name": "Lid", "position": [0, 0.5, -0.35]}]})";
}

struct GatheringFixture : PlayerFixture {
  // Writes the gathering templates and a level with the test player at `playerAt`;
  // `extraObjects` are spliced in as JSON.
  void StartGathering(vec3 playerAt = vec3(0, 0, -20), const std::string& extraObjects = "") {
    WriteGatheringTemplates();
    WritePlayerLevel(TestPlayerTemplate(), playerAt, extraObjects);
    content::Json level = ReadLevel();
    level["physics"]["layers"].push_back({{"layer", 6}, {"collidesWith", {10}}});
    level["physics"]["layers"].push_back({{"layer", 10}, {"collidesWith", {6}}});
    level["objects"].push_back(content::Json::parse(R"({"name": "Floor", "layer": 10, "components": [
        {"type": "BoxCollider", "center": [0, -0.25, 0], "size": [200, 0.5, 200]}]})"));
    level["objects"][0]["components"][2]["lootResourcePrefabs"] = {"test/coin", "test/log",   "test/stone",
                                                                   "test/ore",  "test/plank", "test/ingot"};
    for (content::Json& o : level["objects"]) {
      if (o["name"] != "Chests") continue;
      for (size_t i = 0; i < o["children"].size(); ++i) {
        o["children"][i]["template"] = "test/chest";
        o["children"][i]["position"] = {kChestPositions[i].x, kChestPositions[i].y, kChestPositions[i].z};
      }
    }
    WriteLevel(1, level.dump());
    Start(1);
    ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  }

  void WriteGatheringTemplates() {
    WriteTemplate("test/broken3", TestBroken(3));
    WriteTemplate("test/tree", TestHarvestableTemplate("Tree", "TREE", "test/log"));
    WriteTemplate("test/rock", TestHarvestableTemplate("Rock", "VEIN", "test/ore"));
    WriteTemplate("test/coin", TestLoot("GOLD", 1, false));
    WriteTemplate("test/log", TestLoot("WOOD", kLogAmount, true));
    WriteTemplate("test/stone", TestLoot("STONE", 1, true));
    WriteTemplate("test/ore", TestLoot("ORE", 1, false));
    WriteTemplate("test/plank", TestLoot("PLANK", 1, false));
    WriteTemplate("test/ingot", TestLoot("INGOT", 1, false));
    WriteTemplate("test/chest", TestChestTemplate());
    dir().Write("data/animators/test_chest.json", TestChestAnimator());
  }

  // A copy of the template `name` at `at`, awake.
  GameObject& Place(const std::string& name, vec3 at) {
    content::ReadContext c(name, errors_);
    auto prefab = content().templates().Get(name, c);
    EXPECT_TRUE(prefab) << name;
    return scene().Instantiate(*prefab, at, quat(1, 0, 0, 0));
  }
  game::InteractableObject& PlaceHarvestable(const std::string& name, vec3 at) {
    return *Place(name, at).GetComponent<game::InteractableObject>();
  }

  // The loot items of a kind lying in the scene (not being destroyed), in creation order.
  std::vector<game::ResourceItem*> Loot(game::ResourceType type) {
    std::vector<game::ResourceItem*> out;
    for (GameObject* root : scene().roots()) {
      auto* item = root->GetComponent<game::ResourceItem>();
      if (item && !root->isDestroying() && item->resourceType == type) out.push_back(item);
    }
    return out;
  }

  int32_t Balance(game::ResourceType type) { return data().resourcesBalance[static_cast<size_t>(game::Index(type))]; }

  // The presets played since the last call.
  std::vector<haptics::HapticPreset> Pulses() {
    std::vector<haptics::HapticPreset> out = haptics().recorder().presets();
    haptics().recorder().Clear();
    return out;
  }

 private:
  std::vector<std::string> errors_;
};

}  // namespace eh::test
