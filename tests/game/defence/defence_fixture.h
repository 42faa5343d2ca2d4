#pragma once
// A level with the test player (player_fixture.h), the gathering test content
// (gathering_fixture.h) and defence content whose values are known:
//   ground       40 x 40 m of navmesh and a floor on the zombies' ground layer (12), the
//                campfire's trigger volume (tag "Campfire", radius 1.2) at the origin and, with
//                `obstacle`, a wall from x -8 to -2 at z 3 that the navmesh and the zombies go round
//   test/zombie  speed 2, freezeSpeed 0.5, waypoints reached within 0.4 m, 10 health, 5 damage
//                a blow, 2 coins; a rag doll of two bones (Hips, Head on a joint); two meshes of
//                grey #808080; walk and attack clips of 1 s, the attack's blow at 0.5 s
//   test/boss    the same with 30 health and no coins
//   test/bar     a ZombieCanvas 100 wide whose strip slides at 50 units/s, hidden 3 s after the
//                last look
//   waves        test/wave_a: 2 test zombies; test/wave_b: 3, the last the boss; rewards 10, 20;
//                a fixed raw spawn interval of 1 s (speed 1); spawn points 12 m north, east,
//                south and west of the player, who starts at (-5, 0, -6)
//   tutorial     the tutorial zombie (inactive, outside the zombies' parent) at (6, 0, 6) and
//                its barrier; the tutorial object, active, runs the tutorial
// The player carries the game's reach for zombies: a trigger volume tagged "Player" on layer 14.
// Layers as in the game: zombies 11 (frozen 22) meet the ground 12, one another, the player's
// body, its reach 14 and flames 23; rag-doll bones 13 meet the ground.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/defence/wave_controller.h"
#include "game/defence/zombie_canvas.h"
#include "game/defence/zombie_movement.h"
#include "game/gathering/gathering_fixture.h"

namespace eh::test {

inline constexpr vec3 kPlayerStart{-5, 0, -6};
inline constexpr float kSpawnDistance = 12;  // [m] of the spawn points from the player
inline constexpr float kZombieSpeed = 2;
inline constexpr float kZombieHealth = 10;
inline constexpr float kZombieDamage = 5;
inline constexpr int kZombieCoins = 2;
inline constexpr float kBlowAt = 0.5f;
inline const vec4 kZombieGrey{0x80 / 255.0f, 0x80 / 255.0f, 0x80 / 255.0f, 1};

inline const char* kDefenceLayers = R"([
    {"layer": 3, "collidesWith": [0, 8, 9, 21]}, {"layer": 7, "ignores": [8, 9, 21]},
    {"layer": 11, "collidesWith": [0, 7, 11, 12, 15, 22, 23]}, {"layer": 22, "collidesWith": [0, 7, 11, 12, 15, 22, 23]},
    {"layer": 12, "collidesWith": [11, 13, 22]}, {"layer": 13, "collidesWith": [12, 13]},
    {"layer": 14, "collidesWith": [11, 22]}, {"layer": 15, "collidesWith": [11, 22]}, {"layer": 23, "collidesWith": [11, 22]}])";

inline std::string TestZombieAnimator() {
  return R"({"bools": ["isWalking", "isAttacking"],
    "states": [{"name": "walk", "clip": "walk"}, {"name": "attack", "clip": "attack"}],
    "transitions": [{"from": "walk", "to": "attack", "when": ["isAttacking"], "fade": 0},
                    {"from": "attack", "to": "walk", "when": ["!isAttacking"], "fade": 0}],
    "clips": [
      {"name": "walk", "length": 1, "tracks": [{"path": "Bones/Hips", "property": "rotation",
                                                "keys": [[0, 0, 0, 0], [0.5, 10, 0, 0], [1, 0, 0, 0]]}]},
      {"name": "attack", "length": 1, "events": [{"time": 0.5, "function": "AttackTarget"}]}]})";
}

inline std::string TestZombie(const std::string& name, float health, int coins) {
  return R"({"name": ")" + name + R"(", "layer": 11, "tag": "Zombie", "components": [
      {"type": "ZombieMovement", "speed": 2, "freezeSpeed": 0.5, "nextWaypointDistance": 0.4, "maxHealth": )" +
         std::to_string(health) +
         R"(, "zombieCanvasPrefab": "test/bar", "bodyParts": ["./Bones/Hips", "./Bones/Hips/Head"],
       "meshes": ["./Bones/Hips", "./Bones/Hips/Head"], "deadMaterial": "#202020", "freezeParticle": "./Frost",
       "coinsAmount": )" +
         std::to_string(coins) + R"(, "damage": 5, "audioSource": ".", "deadSound": "zombie_death",
       "freezeAudioSource": "./Frost"},
      {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8},
      {"type": "PathRequester"},
      {"type": "Animator", "controller": "animators/test_zombie"},
      {"type": "AudioSource", "clip": "zombie_hit"}],
    "children": [
      {"name": "Bones", "children": [
        {"name": "Hips", "layer": 13, "position": [0, 0.9, 0], "model": [{"shape": "box", "size": [0.4, 0.6, 0.3]}],
         "components": [
          {"type": "MeshRenderer", "color": "#808080"},
          {"type": "Rigidbody", "mass": 5, "isKinematic": true, "dormantWhileKinematic": true},
          {"type": "BoxCollider", "size": [0.4, 0.6, 0.3]}],
         "children": [
          {"name": "Head", "layer": 13, "position": [0, 0.5, 0], "model": [{"shape": "box", "size": [0.3, 0.3, 0.3]}],
           "components": [
            {"type": "MeshRenderer", "color": "#808080"},
            {"type": "Rigidbody", "mass": 1, "isKinematic": true, "dormantWhileKinematic": true},
            {"type": "BoxCollider", "center": [0, 0.15, 0], "size": [0.3, 0.3, 0.3]},
            {"type": "ConeTwistJoint", "connectedBody": "..", "axis": [0, 1, 0], "limits": [30, 30, 20]}]}]}]},
      {"name": "Frost", "components": [
        {"type": "ParticleSystem", "playOnAwake": false, "looping": false, "duration": 1, "rateOverTime": 5},
        {"type": "AudioSource", "clip": "freeze"}]}]})";
}

inline std::string TestZombieBar() {
  return R"({"name": "ZombieBar", "components": [
      {"type": "ZombieCanvas", "timeToHide": 3, "redMask": "./Bar/Red", "whiteMask": "./Bar/White", "whiteSpeed": 50,
       "width": 100}],
    "children": [{"name": "Bar", "position": [0, 2.2, 0], "components": [
        {"type": "Canvas", "renderMode": "World"}, {"type": "RectTransform", "sizeDelta": [100, 10]}],
      "children": [
        {"name": "White", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Mask"}]},
        {"name": "Red", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Mask"}]}]}]})";
}

inline std::string TestWaveChest() {
  return R"({"name": "WaveChest", "template": "test/chest", "components": [{"type": "Chest", "chestID": ""}]})";
}

// Counts the blows of the zombie it sits on: the attack clip's AttackTarget events.
class BlowCounter : public Component, public anim::AnimationEventReceiver {
 public:
  int blows = 0;
  bool OnAnimationEvent(std::string_view function) override {
    if (function != "AttackTarget") return false;
    ++blows;
    return true;
  }
};

struct DefenceOptions {
  bool obstacle = false;     // the wall north of the campfire
  bool launchZone = false;   // the firework's launch zone, in its loaded model (L2), 8 m north of it
  bool tutorial = true;      // the tutorial object is active
  std::string extraObjects;  // more roots, as ", {...}"
};

struct DefenceFixture : GatheringFixture {
  void StartDefence(const DefenceOptions& options = {}) {
    WriteDefenceLevel(options);
    Start(1);
    ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  }
  void WriteDefenceLevel(const DefenceOptions& options = {}) {
    WriteGatheringTemplates();
    WriteTemplate("test/zombie", TestZombie("Zombie", kZombieHealth, kZombieCoins));
    WriteTemplate("test/boss", TestZombie("Boss", 30, 0));
    WriteTemplate("test/bar", TestZombieBar());
    WriteTemplate("test/wave_chest", TestWaveChest());
    WriteTemplate("test/wave_block", R"({"name": "Block", "components": [{"type": "RectTransform"},
        {"type": "WaveProgressBlock", "blockTransform": ".", "orangeProgress": "./Orange"}],
      "children": [{"name": "Orange", "components": [{"type": "RectTransform"}]}]})");
    dir().Write("data/animators/test_zombie.json", TestZombieAnimator());
    dir().Write("data/waves/test/wave_a.json", R"({"zombiesList": ["test/zombie"], "zombiesAmount": 2})");
    dir().Write("data/waves/test/wave_b.json",
                R"({"zombiesList": ["test/zombie"], "zombiesAmount": 3, "bossZombie": "test/boss"})");
    WritePlayerLevel(PlayerWithReach(), kPlayerStart);
    content::Json level = ReadLevel();
    level["physics"]["layers"] = content::Json::parse(kDefenceLayers);
    content::Json& g = level["objects"][0]["components"][2];
    g["lootResourcePrefabs"] = {"test/coin", "test/log", "test/stone", "test/ore", "test/plank", "test/ingot"};
    g["waveController"] = "Waves";
    g["campFire"] = "CampfireReach";
    g["ChestPrefab"] = "test/wave_chest";
    g["tutorialController"] = "Tutorial";
    const std::string wall = options.obstacle ? R"(,
      {"name": "Wall", "position": [-5, 0, 3], "components": [
        {"type": "BoxCollider", "center": [0, 1, 0], "size": [6, 2, 0.4]},
        {"type": "NavMeshObstacle", "shape": "box", "center": [0, 1, 0], "size": [6, 2, 0.4]}]})"
                                              : "";
    const std::string roots = R"([
      {"name": "Navigation", "components": [{"type": "NavMeshSurface", "groundMin": [-20, -20], "groundMax": [20, 20],
        "agentRadius": 0.3, "agentHeight": 1.8, "cellSize": 0.2}]},
      {"name": "Floor", "layer": 12, "components": [{"type": "BoxCollider", "center": [0, -0.25, 0], "size": [60, 0.5, 60]}]},
      {"name": "CampfireReach", "tag": "Campfire", "components": [
        {"type": "SphereCollider", "isTrigger": true, "center": [0, 0.5, 0], "radius": 1.2}]},
      {"name": "Waves", "active": false, "components": [{"type": "WaveController",
        "waveDataByLevel": ["waves/test/wave_a", "waves/test/wave_b"], "rewardByLevel": [10, 20],
        "spawnPoints": "SpawnPoints", "spawnFrequencyMin": 1, "spawnFrequencyMax": 1, "checkMask": [11, 22],
        "zombiesWrapper": "Zombies", "chestSpawnPoint": "ChestSpot", "zombieWaypoints": "Markers",
        "tutorialZombie": "TutorialZombie", "tutorialZombieObstacle": "Barrier", "waveProgressBar": "WaveBar"}]},
      {"name": "SpawnPoints", "components": [{"type": "ZombieSpawnPoints", "player": "Player"}], "children": [
        {"name": "North", "position": [0, 0, 12]}, {"name": "East", "position": [12, 0, 0]},
        {"name": "South", "position": [0, 0, -12]}, {"name": "West", "position": [-12, 0, 0]}]},
      {"name": "Zombies"},
      {"name": "ChestSpot", "position": [3, 0, -3]},
      {"name": "Markers", "active": false},
      {"name": "WaveBar", "active": false, "components": [{"type": "RectTransform"},
        {"type": "WaveProgressBar", "progressBlockPrefab": "test/wave_block", "blocksWrapper": "."}]},
      {"name": "Tutorial", "active": )" +
                              std::string(options.tutorial ? "true" : "false") + R"(},
      {"name": "TutorialZombie", "template": "test/zombie", "active": false, "position": [6, 0, 6], "components": [
        {"type": "ZombieMovement", "waveController": "Waves", "targetPosition": "CampfireReach"}]},
      {"name": "Barrier", "active": false, "position": [6, 0, 6]})" +
                              wall + options.extraObjects + "]";
    for (content::Json& o : content::Json::parse(roots)) level["objects"].push_back(o);
    if (options.launchZone) AddLaunchZone(level);
    WriteLevel(1, level.dump());
  }

  // The same level again on the same save, as after a restart of the game.
  void Restart() {
    Start(1);
    ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  }

  game::WaveController& waves() { return *game::GameData::Get().waveController; }
  GameObject& Point(const std::string& name) { return *scene().Find("SpawnPoints/" + name); }
  // The wave chests standing in the level (not being destroyed).
  std::vector<game::Chest*> WaveChests() {
    std::vector<game::Chest*> out;
    for (GameObject* root : scene().roots()) {
      auto* chest = root->GetComponent<game::Chest>();
      if (chest && chest->chestID.empty() && !root->isDestroying()) out.push_back(chest);
    }
    return out;
  }
  // The zombies spawned so far and not yet removed, in spawn order.
  std::vector<game::ZombieMovement*> Zombies() {
    std::vector<game::ZombieMovement*> out;
    for (const Transform* t : scene().Find("Zombies")->transform().children()) {
      if (auto* z = t->gameObject().GetComponent<game::ZombieMovement>(); z && !t->gameObject().isDestroying()) {
        out.push_back(z);
      }
    }
    return out;
  }
  // A test zombie at `at` under the zombies' parent, walking to `target` (the campfire), as the
  // wave controller places one.
  game::ZombieMovement& AddZombie(vec3 at, const std::string& templateName = "test/zombie") {
    GameObject& o = Place(templateName, at);
    o.transform().SetParent(&scene().Find("Zombies")->transform());
    auto* z = o.GetComponent<game::ZombieMovement>();
    z->targetPosition = scene().Find("CampfireReach");
    z->waveController = &waves();
    return *z;
  }
  // The launch and the wave's start, without the popup between them.
  void LaunchAndStart() {
    waves().StartWavePrep();
    waves().StartWave();
  }
  // Kills `zombie` with one hit from `from`.
  void Kill(game::ZombieMovement& zombie, vec3 from = vec3(0, 1, -20), float power = 0) {
    zombie.GetDamage(zombie.health, power, from, false);
  }
  int Stored(std::string_view key) { return store().LoadOr<int32_t>(key, -1); }

 private:
  // The test player with the trigger volume zombies meet it by, as the game's player has.
  static std::string PlayerWithReach() {
    std::string player = TestPlayerTemplate();
    const std::string body = R"({"name": "Body", )";
    player.insert(player.find(body), R"({"name": "ZombieReach", "layer": 14, "tag": "Player", "components": [
        {"type": "SphereCollider", "isTrigger": true, "center": [0, 0.9, 0], "radius": 0.9}]},
      )");
    return player;
  }
  void AddLaunchZone(content::Json& level) {
    dir().Write("data/animators/test_zone.json", R"({"states": [{"name": "idle", "clip": "idle"}],
      "clips": [{"name": "idle", "length": 1, "tracks": [{"path": "Model", "property": "position",
                                                          "keys": [[0, 0, 0, 0], [0.5, 0, 0.2, 0], [1, 0, 0, 0]]}]}]})");
    for (content::Json& root : level["objects"]) {
      if (root["name"] != "Slots") continue;
      for (content::Json& slot : root["children"]) {
        if (slot["name"] != "Firework") continue;
        content::Json& loaded = slot["children"][1]["children"][0]["children"][2];
        loaded["children"] = content::Json::parse(R"([{"name": "LaunchZone", "position": [0, 0, 8], "components": [
            {"type": "LaunchArea", "building": "../../..", "animator": ".", "model": "./Model",
             "progressBar": "./Canvas/Fill", "progressCanvas": "./Canvas", "launchParticles": "/Sparks",
             "audioSource": "/Sparks"},
            {"type": "Animator", "controller": "animators/test_zone"},
            {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 2]}],
          "children": [
            {"name": "Model"},
            {"name": "Canvas", "components": [{"type": "Canvas", "renderMode": "World"}, {"type": "RectTransform"}],
             "children": [{"name": "Fill", "components": [{"type": "RectTransform"},
               {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360"}]}]}]}])");
      }
    }
    level["objects"].push_back(content::Json::parse(R"({"name": "Sparks", "components": [
        {"type": "ParticleSystem", "playOnAwake": false, "looping": false, "duration": 0.3, "rateOverTime": 0,
         "bursts": [{"time": 0, "count": 10}]},
        {"type": "AudioSource", "clip": "firework_launch"}]})"));
  }
};

}  // namespace eh::test
