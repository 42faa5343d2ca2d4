#pragma once
// A level with a test player whose values and clip timings are known: a walk of 4 m/s, a tool
// timer of 1.5 s, a weapon range of 5 m, 100 health, work clips of 1 s with the blow at 0.5 s
// and a shot clip of 0.5 s that fires at 0.1 s. Harvestables and enemies are placed by the
// tests as plain colliders on their layers.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "game/gathering/interactable_object.h"
#include "game/level_fixture.h"
#include "game/player/player_animation_controller.h"
#include "game/player/player_audio_manager.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement.h"
#include "game/ui/health_progress_bar.h"

namespace eh::test {

// A harvestable that counts the blows it takes (in a counter that outlives it); at 0 health it
// leaves the player's targets and is destroyed, as a felled tree does.
class TestHarvestable : public game::InteractableObject {
 public:
  int health = 1;
  int* blows = nullptr;
  bool active = true;

  void Interact() override {
    ++*blows;
    if (--health > 0) return;
    if (game::PlayerController* p = playerController.get()) p->RemoveTarget(Ref<GameObject>(gameObject()));
    scene().Destroy(gameObject());
  }
  bool IsActive() const override { return active; }
};

inline constexpr float kMoveSpeed = 4;
inline constexpr float kEmptyHands = 1.5f;
inline constexpr float kWeaponRange = 5;
inline constexpr int kZombieLayer = 11;

inline std::string TestPlayerAnimator() {
  return R"({
    "bools": ["isRunning", "isChopping", "isMining", "isShooting"], "triggers": ["KickChest", "Dead"],
    "states": [{"name": "idle", "clip": "idle"}, {"name": "run", "clip": "run"}, {"name": "chop", "clip": "chop"},
               {"name": "mine", "clip": "mine"}, {"name": "shoot", "clip": "shoot"}, {"name": "kick", "clip": "kick"},
               {"name": "dead", "clip": "death"}],
    "transitions": [
      {"to": "dead", "when": ["Dead"], "fade": 0},
      {"to": "kick", "when": ["KickChest"], "fade": 0},
      {"from": "kick", "to": "idle", "exitTime": 1, "fade": 0},
      {"from": "idle", "to": "run", "when": ["isRunning"], "fade": 0},
      {"from": "idle", "to": "chop", "when": ["isChopping"], "fade": 0},
      {"from": "idle", "to": "mine", "when": ["isMining"], "fade": 0},
      {"from": "idle", "to": "shoot", "when": ["isShooting"], "fade": 0},
      {"from": "run", "to": "chop", "when": ["!isRunning", "isChopping"], "fade": 0},
      {"from": "run", "to": "mine", "when": ["!isRunning", "isMining"], "fade": 0},
      {"from": "run", "to": "shoot", "when": ["!isRunning", "isShooting"], "fade": 0},
      {"from": "run", "to": "idle", "when": ["!isRunning"], "fade": 0},
      {"from": "chop", "to": "run", "when": ["isRunning"], "fade": 0},
      {"from": "chop", "to": "idle", "when": ["!isChopping"], "fade": 0},
      {"from": "mine", "to": "run", "when": ["isRunning"], "fade": 0},
      {"from": "mine", "to": "idle", "when": ["!isMining"], "fade": 0},
      {"from": "shoot", "to": "run", "when": ["isRunning"], "fade": 0},
      {"from": "shoot", "to": "idle", "when": ["!isShooting"], "fade": 0}],
    "clips": [
      {"name": "idle", "length": 1},
      {"name": "run", "length": 0.5},
      {"name": "chop", "length": 1, "events": [{"time": 0.5, "function": "CurrentObjectInteract"}]},
      {"name": "mine", "length": 1, "events": [{"time": 0.5, "function": "CurrentObjectInteract"}]},
      {"name": "shoot", "length": 0.5,
       "events": [{"time": 0.1, "function": "SpawnPistolBullet"}, {"time": 0.5, "function": "StopShooting"}]},
      {"name": "kick", "length": 0.5, "loop": false},
      {"name": "death", "length": 1, "loop": false,
       "tracks": [{"path": "Model", "property": "rotation", "keys": [[0, 0, 0, 0], [1, -90, 0, 0]]}]}]})";
}

inline std::string TestPlayerTemplate() {
  return R"({"name": "Player", "layer": 3, "components": [
      {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
      {"type": "SphereCollider", "isTrigger": true, "center": [0, 0.9, 0], "radius": 0.5},
      {"type": "Animator", "controller": "animators/test_player"},
      {"type": "PlayerAnimationController"},
      {"type": "AudioSource"},
      {"type": "PlayerAudioManager", "audioSource": ".", "collectResource": "collect", "collectGold": "collect_gold",
       "getDamage": "player_hit"},
      {"type": "PlayerMovement", "animatorController": ".", "playerController": ".", "footSteps": "./FootSteps",
       "moveSpeed": 4, "rotationSpeed": 10},
      {"type": "PlayerController", "audioManager": ".", "healthProgressBar": "./HealthBar",
       "shootingArea": "./ShootingArea", "animatorController": ".", "emptyHandsInSeconds": 1.5,
       "tools": [null, "./Hand/Pistol", "./Hand/Axe", "./Hand/Pickaxe", "./Hand/Pickaxe"],
       "weaponRange": 5, "enemyMask": [11, 22], "pistolMuzzleFlare": "./Hand/Pistol/Muzzle",
       "pistolBullet": "test/bullet", "maxHealth": 100, "triggerColider": "."}],
    "children": [
      {"name": "Body", "layer": 7, "tag": "Player", "components": [
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8}]},
      {"name": "Model"},
      {"name": "Hand", "position": [0.3, 1.2, 0.2], "children": [
        {"name": "Axe"}, {"name": "Pickaxe"},
        {"name": "Pistol", "children": [{"name": "Muzzle", "position": [0, 0, 0.3], "components": [
          {"type": "ParticleSystem", "looping": false, "playOnAwake": false, "duration": 0.05, "rateOverTime": 0,
           "bursts": [{"time": 0, "count": 3}]}]}]}]},
      {"name": "FootSteps"},
      {"name": "ShootingArea", "active": false},
      {"name": "HealthBar", "components": [
        {"type": "Canvas", "renderMode": "World"}, {"type": "RectTransform", "sizeDelta": [160, 20]},
        {"type": "HealthProgressBar", "greenMask": "./Green", "orangeMask": "./Orange", "healthText": "./Number",
         "orangeSpeed": 80, "width": 160}],
       "children": [
        {"name": "Orange", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Mask"}]},
        {"name": "Green", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Mask"}]},
        {"name": "Number", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})";
}

// The level's layers as the game sets them: the player's reach (3) meets the ground's layer,
// harvestables, loot and chests only; its body (7) meets everything else; projectiles (15) meet
// zombies (11, 22) only.
inline const char* kPlayerLayers =
    R"({"layers": [{"layer": 3, "collidesWith": [0, 8, 9, 21]}, {"layer": 7, "ignores": [8, 9, 21]},
                   {"layer": 15, "collidesWith": [11, 22]}]})";

struct PlayerFixture : ::testing::Test, LevelFixture {
  // Starts a small level with the test player at `at`; `extraObjects` are spliced in as JSON.
  void StartLevel(vec3 at = vec3(0), const std::string& extraObjects = "") {
    WritePlayerLevel(TestPlayerTemplate(), at, extraObjects);
    Start(1);
    ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  }
  void WritePlayerLevel(const std::string& playerTemplate, vec3 at = vec3(0), const std::string& extraObjects = "") {
    WriteTemplate("test/player", playerTemplate);
    // The pistol's bullet: a real Bullet whose kinematic body stays at the muzzle, so tests
    // count and inspect the shots where they were fired.
    WriteTemplate("test/bullet", R"({"name": "Bullet", "layer": 15, "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false, "collisionDetectionMode": "Continuous"},
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.05}, {"type": "Bullet", "damage": 1}]})");
    dir().Write("data/animators/test_player.json", TestPlayerAnimator());
    const std::string player = R"({"name": "Player", "template": "test/player", "position": [)" + std::to_string(at.x) +
                               "," + std::to_string(at.y) + "," + std::to_string(at.z) + "]}";
    content::Json level =
        content::Json::parse(SmallLevel("", player + (extraObjects.empty() ? "" : "," + extraObjects)));
    level["physics"] = content::Json::parse(kPlayerLayers);
    content::Json& gameData = level["objects"][0]["components"][2];
    gameData["playerController"] = "Player";
    gameData["playerMovement"] = "Player";
    gameData["playerAudioManager"] = "Player";
    WriteLevel(1, level.dump());
  }

  GameObject& player() { return *scene().Find("Player"); }
  game::PlayerController& controller() { return *player().GetComponent<game::PlayerController>(); }
  game::PlayerMovement& movement() { return *player().GetComponent<game::PlayerMovement>(); }
  anim::Animator& animator() { return *player().GetComponent<anim::Animator>(); }
  game::HealthProgressBar& bar() {
    return *player().transform().Find("HealthBar")->gameObject().GetComponent<game::HealthProgressBar>();
  }
  GameObject& part(const std::string& path) { return player().transform().Find(path)->gameObject(); }

  // The stick as a gamepad gives it, each axis in [-1, 1].
  void Push(vec2 stick) { input().joystick().SetGamepad(stick); }
  void Release() { Push(vec2(0)); }
  // One walk: the stick pushed for `seconds`, then released for a frame.
  void Walk(vec2 stick, double seconds) {
    Push(stick);
    runner().Advance(seconds);
    Release();
    runner().Frame();
  }

  // A harvestable trigger volume of `radius` on layer 8; the player meets it on the next fixed step.
  TestHarvestable& AddHarvestable(const std::string& name, vec3 at, int health,
                                  game::ObjectType type = game::ObjectType::TREE, float radius = 1.5f) {
    GameObject& o = scene().CreateObject(name);
    o.SetLayer(8);
    o.transform().SetPosition(at);
    auto& h = o.AddComponent<TestHarvestable>();
    h.objectType = type;
    h.health = health;
    h.blows = &blows_[name];
    auto& c = o.AddComponent<SphereCollider>();
    c.SetRadius(radius);
    c.SetTrigger(true);
    return h;
  }
  // Blows the harvestable called `name` has taken, destroyed or not.
  int Blows(const std::string& name) { return blows_[name]; }
  // A collider on an enemy layer, as a zombie carries.
  GameObject& AddEnemy(const std::string& name, vec3 at, int layer = kZombieLayer) {
    GameObject& o = scene().CreateObject(name);
    o.SetLayer(layer);
    o.transform().SetPosition(at);
    o.AddComponent<SphereCollider>().SetRadius(0.4f);
    return o;
  }
  // The bullets the pistol has fired so far.
  std::vector<GameObject*> Bullets() {
    std::vector<GameObject*> out;
    for (GameObject* root : scene().roots()) {
      if (root->name() == "Bullet" && !root->isDestroying()) out.push_back(root);
    }
    return out;
  }

 private:
  std::map<std::string, int> blows_;
};

inline void ExpectNear(vec3 a, vec3 b, float tolerance, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

}  // namespace eh::test
