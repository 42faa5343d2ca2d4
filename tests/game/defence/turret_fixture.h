#pragma once
// The defence level (defence_fixture.h) with test turrets whose values are known, one template
// per kind, "test/turret_<kind>" (kinds in lower case: gun, machinegun, freezer, sniper, flame,
// rocket), each a TURRET building of three level models:
//   level 0  its turret disabled, a ring
//   level 1  range 6 m, tower turning at 2 rad/s, reload 0.5 s, damage times 2
//   level 2  range 8 m, tower turning at 3 rad/s, reload 0.25 s, damage times 3
// The tower stands 1 m up; the muzzle 0.5 m in front of it and 1 m up, the barrel on a mount
// turned so that its local X axis points along the tower's forward. A flame turret's volume
// (layer 23) reaches 1 m from its muzzle, 7 m once burning.
// Their projectiles, "test/shot_<kind>": a trigger ball of 0.1 m on layer 15 with a body that
// detects continuously, 20 m/s, 1 damage, power 1 (so a kill pushes hard); the rocket's blast
// reaches 2 m of the zombie layers and the bones (13), pushes fallen bodies with 30 N s and
// leaves "test/blast", an effect of 0.2 s whose particles live 0.3 to 0.5 s.
// The player's pistol is held back (its search finds nothing) unless a test arms it.
#include <string>

#include "defence_fixture.h"
#include "game/defence/bullet.h"
#include "game/defence/flame.h"
#include "game/defence/turret.h"
#include "game/economy/building.h"

namespace eh::test {

inline constexpr float kTurretRange[] = {0, 6, 8};
inline constexpr float kTurretTurn[] = {0, 2, 3};
inline constexpr float kTurretReload[] = {0, 0.5f, 0.25f};
inline constexpr float kTurretDamage[] = {0, 2, 3};
inline constexpr float kShotSpeed = 20;
inline constexpr float kMuzzleHeight = 1;

inline const char* KindName(game::TurretType type) {
  static const char* names[] = {"gun", "machinegun", "freezer", "sniper", "flame", "rocket"};
  return names[static_cast<int>(type)];
}

inline std::string TestTurretLevel(game::TurretType type, int level) {
  const std::string kind(game::NameOf(type));
  const bool flame = type == game::TurretType::FLAME;
  std::string turret = R"({"type": "Turret", "building": "../..", "turretType": ")" + kind +
                       R"(", "tower": "./Tower", "range": )" + std::to_string(kTurretRange[level]) +
                       R"(, "rotationSpeed": )" + std::to_string(kTurretTurn[level]) +
                       R"(, "allEnemiesMask": [11, 22], "notFreezedEnemiesMask": [11], "shootingDelay": )" +
                       std::to_string(kTurretReload[level]) + R"(, "damageMultiplier": )" +
                       std::to_string(kTurretDamage[level]) + R"(, "shootingArea": "./Ring")";
  if (flame) {
    turret += R"(, "flameCollider": "./Tower/Flame", "flameParticles": "./Tower/Fire", "flame": "./Tower/Flame",
                  "flameAudioSource": "./Tower/Fire"})";
  } else {
    turret += R"(, "barrel": "./Tower/Mount/Barrel", "muzzleFlare": "./Tower/Muzzle", "bulletPrefab": "test/shot_)" +
              std::string(KindName(type)) + R"("})";
  }
  const std::string parts =
      flame ? R"({"name": "Flame", "layer": 23, "position": [0, 0, 0.5], "components": [{"type": "Flame"},
                  {"type": "BoxCollider", "isTrigger": true, "center": [0, 0, 0.5], "size": [1, 1, 1]}]},
                 {"name": "Fire", "position": [0, 0, 0.5], "rotation": [90, 0, 0], "components": [
                  {"type": "ParticleSystem", "playOnAwake": false, "looping": true, "rateOverTime": 30},
                  {"type": "AudioSource", "clip": "flame_loop"}]})"
            : R"({"name": "Mount", "rotation": [0, -90, 0], "children": [{"name": "Barrel"}]},
                 {"name": "Muzzle", "position": [0, 0, 0.5], "components": [
                  {"type": "ParticleSystem", "playOnAwake": false, "looping": false, "duration": 0.05,
                   "rateOverTime": 0, "bursts": [{"time": 0, "count": 3}]}]})";
  return R"({"name": "L)" + std::to_string(level) + R"(", "components": [)" + turret +
         R"(], "children": [{"name": "Tower", "position": [0, 1, 0], "children": [)" + parts +
         R"(]}, {"name": "Ring", "rotation": [90, 0, 0]}]})";
}

inline std::string TestTurret(game::TurretType type) {
  const std::string kind(game::NameOf(type));
  return R"({"name": "Turret", "components": [{"type": "Building", "buildingTitle": "Test)" + kind +
         R"(", "buildingType": "TURRET", "levels": "Levels", "resourceTypes": ["WOOD"],
       "resourcePrices": [[1], [1], [0]], "turretByLevel": ["Levels/L0", "Levels/L1", "Levels/L2"]}],
     "children": [{"name": "Levels", "children": [
       {"name": "L0", "components": [{"type": "Turret", "enabled": false, "building": "../..", "turretType": ")" +
         kind + R"(", "range": 6, "shootingArea": "./Ring"}], "children": [{"name": "Ring"}]},
       )" +
         TestTurretLevel(type, 1) + ",\n" + TestTurretLevel(type, 2) + "]}]}";
}

// `extra` adds fields to the Bullet, as ", \"vibro\": true".
inline std::string TestShot(game::TurretType type, const std::string& extra = "") {
  const bool rocket = type == game::TurretType::ROCKET;
  return R"({"name": "Shot", "layer": 15, "components": [
      {"type": "Rigidbody", "useGravity": false, "collisionDetectionMode": "Continuous"},
      {"type": "SphereCollider", "isTrigger": true, "radius": 0.1},
      {"type": "AudioSource", "clip": "shot"},
      {"type": "Bullet", "turretType": ")" +
         std::string(game::NameOf(type)) + R"(", "rb": ".", "speed": 20, "damage": 1, "power": 1)" +
         (rocket ? R"(, "range": 2, "enemyMask": [11, 22, 13], "exploison": "test/blast", "explosionForce": 30)" : "") +
         extra + "}]}";
}

inline constexpr game::TurretType kAllTurretTypes[] = {game::TurretType::GUN,     game::TurretType::MACHINEGUN,
                                                       game::TurretType::FREEZER, game::TurretType::SNIPER,
                                                       game::TurretType::FLAME,   game::TurretType::ROCKET};

struct TurretFixture : DefenceFixture {
  void StartTurrets(const DefenceOptions& options = {}) {
    WriteTurretTemplates();
    StartDefence(options);
    HoldThePistol();
  }
  void WriteTurretTemplates() {
    for (game::TurretType type : kAllTurretTypes) {
      WriteTemplate(std::string("test/turret_") + KindName(type), TestTurret(type));
      if (type != game::TurretType::FLAME) WriteTemplate(std::string("test/shot_") + KindName(type), TestShot(type));
    }
    WriteTemplate("test/blast", R"({"name": "Blast", "components": [{"type": "ParticleSystem", "looping": false,
        "duration": 0.2, "rateOverTime": 0, "bursts": [{"time": 0, "count": 8}], "startLifetime": [0.3, 0.5]},
        {"type": "AudioSource", "clip": "rocket_explosion"}]})");
  }
  void HoldThePistol() { player().GetComponent<game::PlayerController>()->enemyMask = 0; }

  // A turret building of `type` built to `level` at `at`, as a slot's building is restored.
  game::Building& BuildTurret(game::TurretType type, vec3 at, int level = 1) {
    GameObject& o = Place(std::string("test/turret_") + KindName(type), at);
    auto* b = o.GetComponent<game::Building>();
    b->buildingTitle = "TURRET_Test_" + std::to_string(built_++) + "_" + b->buildingTitle;
    data().SetBuildingLevel(b->buildingTitle, level);
    b->Init();
    return *b;
  }
  game::Turret& TurretOf(game::Building& b) { return *b.turretByLevel.at(static_cast<size_t>(b.buildingLevel)).get(); }
  // A zombie standing at `at` (it walks nowhere and belongs to no wave).
  game::ZombieMovement& StandingZombie(vec3 at, float health = kZombieHealth) {
    GameObject& o = Place("test/zombie", at);
    auto* z = o.GetComponent<game::ZombieMovement>();
    z->maxHealth = z->health = health;
    return *z;
  }
  // The projectiles in flight (not being destroyed), in spawn order.
  std::vector<game::Bullet*> Shots() {
    std::vector<game::Bullet*> out;
    for (GameObject* root : scene().roots()) {
      if (auto* b = root->GetComponent<game::Bullet>(); b && !root->isDestroying()) out.push_back(b);
    }
    return out;
  }
  int RootsNamed(const std::string& name) {
    int n = 0;
    for (GameObject* root : scene().roots()) n += root->name() == name && !root->isDestroying();
    return n;
  }

 private:
  int built_ = 0;
};

}  // namespace eh::test
