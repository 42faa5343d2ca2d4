// Turrets and projectiles in content: the turret of each turret building level and the
// projectiles of turrets and the pistol.
//   {"type": "Turret", "building": "../..", "turretType": "GUN", "tower": "./Tower",
//    "barrel": "./Tower/Mount/Barrel", "range": 7, "rotationSpeed": 6, "allEnemiesMask": [11, 22],
//    "notFreezedEnemiesMask": [11], "muzzleFlare": "./Tower/Muzzle", "bulletPrefab": "turrets/projectiles/gun",
//    "shootingDelay": 0.6, "damageMultiplier": 1, "shootingArea": "./Ring"}
//   FLAME: "flameCollider": "./Tower/Flame", "flameParticles": "./Tower/Fire", "flame": "./Tower/Flame",
//          "flameAudioSource": "./Tower/Fire" (no bulletPrefab)
//   {"type": "Bullet", "turretType": "ROCKET", "rb": ".", "speed": 8, "damage": 30, "power": 0.3,
//    "range": 2.5, "enemyMask": [11, 22, 13], "exploison": "turrets/effects/explosion",
//    "explosionForce": 60, "vibro": true}
#include "content/bindings/bindings.h"
#include "content/bindings/game_records.h"
#include "content/level_physics.h"
#include "content/template_library.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/defence/bullet.h"
#include "game/defence/flame.h"
#include "game/defence/turret.h"
#include "game/economy/building.h"

namespace eh::content {
namespace {

template <class C>
void Mask(FieldList<C>& f, const char* key, LayerMask C::*member) {
  f.AddCustom(key, [member](const Json& j, C& out, ReadContext& c) { return ReadLayerMask(j, out.*member, c); });
}

void BindTurret(ComponentRegistry& r) {
  using game::Turret;
  auto& t = r.Register<Turret>("Turret");
  t.Add("building", &Turret::building);
  t.Add("turretType", &Turret::turretType);
  t.Add("tower", &Turret::tower);
  t.Add("barrel", &Turret::barrel);
  t.Add("range", &Turret::range).AtLeast(0);
  t.Add("rotationSpeed", &Turret::rotationSpeed).AtLeast(0);
  Mask(t, "allEnemiesMask", &Turret::allEnemiesMask);
  Mask(t, "notFreezedEnemiesMask", &Turret::notFreezedEnemiesMask);
  t.Add("muzzleFlare", &Turret::muzzleFlare);
  t.Add("bulletPrefab", &Turret::bulletPrefab);
  t.Add("shootingDelay", &Turret::shootingDelay).AtLeast(0);
  t.Add("damageMultiplier", &Turret::damageMultiplier).AtLeast(0);
  t.Add("flameCollider", &Turret::flameCollider);
  t.Add("flameParticles", &Turret::flameParticles);
  t.Add("flame", &Turret::flame);
  t.Add("flameAudioSource", &Turret::flameAudioSource);
  t.Add("shootingArea", &Turret::shootingArea);
}

void BindBullet(ComponentRegistry& r) {
  using game::Bullet;
  auto& b = r.Register<Bullet>("Bullet");
  b.Add("turretType", &Bullet::turretType);
  b.Add("rb", &Bullet::rb);
  b.Add("speed", &Bullet::speed).AtLeast(0);
  b.Add("damage", &Bullet::damage).AtLeast(0);
  b.Add("power", &Bullet::power).AtLeast(0);
  b.Add("range", &Bullet::range).AtLeast(0);
  Mask(b, "enemyMask", &Bullet::enemyMask);
  b.Add("exploison", &Bullet::exploison);
  b.Add("explosionForce", &Bullet::explosionForce).AtLeast(0);
  b.Add("vibro", &Bullet::vibro);
  b.AddRule([](const Bullet& bullet, ReadContext& c) {
    if (bullet.turretType == game::TurretType::FLAME) {
      c.Error("a FLAME turret fires no projectile: a Bullet of type FLAME would hit nothing");
    }
    if (bullet.turretType != game::TurretType::ROCKET) return;
    if (!(bullet.range > 0)) c.Error("a rocket's range (the explosion's radius) must be above 0 m");
    if (!bullet.exploison) c.Error("a rocket needs its explosion effect (exploison)");
    if ((bullet.enemyMask & LayerBit(11)) == 0 || (bullet.enemyMask & LayerBit(22)) == 0) {
      c.Error("a rocket's enemyMask must reach the live (11) and frozen (22) zombies");
    }
  });
}

}  // namespace

void BindTurrets(ComponentRegistry& r) {
  BindTurret(r);
  BindBullet(r);
}

}  // namespace eh::content
