// What a level's turret buildings, their turrets and projectiles, and the pistol's bullet must
// agree on: a turret on every built level model that finds, reaches and hurts zombies, an inert
// unbuilt model, and projectiles that meet zombies at any speed and leave nothing behind.
#include <set>

#include "content/bindings/bindings.h"
#include "content/level_check.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/core/game_data.h"
#include "game/defence/bullet.h"
#include "game/defence/flame.h"
#include "game/defence/turret.h"
#include "game/economy/building.h"
#include "game/player/player_controller.h"

namespace eh::content {
namespace {

// The error texts below spell out 11, 22 and 23 as literals, so a change to these constants must
// be carried into those messages as well.
constexpr int kLiveZombieLayer = 11;
constexpr int kFrozenZombieLayer = 22;
constexpr int kFlameLayer = 23;

// Tests a single layer's bit: a mask holding only layer 11 gives true for 11 and false for 22.
bool Has(LayerMask mask, int layer) { return (mask & LayerBit(layer)) != 0; }

// to_string writes six decimals, so trailing zeros are cut and then a bare point: 0.5 goes from
// "0.500000" to "0.5", and 10 from "10.000000" through "10." to "10". The point must go last, as
// it keeps the zeros of the whole part from being cut. Values that round to zero at six decimals
// print as "0".
std::string Num(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

const LayerMatrix& Layers(const LevelCheck& level) { return PhysicsWorld::Get(level.scene()).layerMatrix(); }

// A projectile's body and trigger: it flies, meets zombies, and never passes one by.
void CheckProjectileBody(const LevelCheck& level, const GameObject& shot, const game::Bullet& bullet,
                         const std::string& what) {
  // The bullet's own rb reference wins; the Rigidbody on the projectile's object is a fallback, so
  // an unset rb alone is no error.
  const Rigidbody* body = bullet.rb ? bullet.rb.get() : shot.GetComponent<Rigidbody>();
  if (!body) {
    level.Error(what + " needs a Rigidbody (rb) to fly");
  } else if (body->collisionDetectionMode() != CollisionDetectionMode::Continuous) {
    level.Error(what +
                ": its Rigidbody must detect continuously (\"collisionDetectionMode\": \"Continuous\"), or a "
                "fast one passes through zombies between two fixed steps");
  }
  bool meets = false;
  for (const Collider* c : shot.GetComponentsInChildren<Collider>(true)) {
    const int layer = c->gameObject().layer();
    // A single collider must meet all three conditions. A trigger that meets only layer 11 beside
    // another that meets only 22 does not count, since the results are joined per collider and not
    // per layer.
    meets |= c->isTrigger() && Layers(level).Collide(layer, kLiveZombieLayer) &&
             Layers(level).Collide(layer, kFrozenZombieLayer);
  }
  if (!meets) {
    level.Error(what + " needs a trigger collider on a layer that meets the zombies (11 and 22), or it hits nothing");
  }
}

// A rocket's explosion effect goes once its particles are out: it must not loop.
void CheckExplosion(const LevelCheck& level, const game::Bullet& rocket, const std::string& what) {
  if (!rocket.exploison) return;  // the binding's rule names it
  level.InspectCopy(*rocket.exploison, [&](GameObject& effect) {
    for (const render::ParticleSystem* p : effect.GetComponentsInChildren<render::ParticleSystem>(true)) {
      if (p->looping) {
        level.Error(what + ": its explosion '" + rocket.exploison->name() +
                    "' must not loop: each one is removed once its particles have lived out");
      }
    }
  });
}

void CheckMasks(const LevelCheck& level, const game::Turret& t, const std::string& what) {
  // One mask is tested per turret, chosen by type. A freezer must leave out layer 22, so that
  // zombies already frozen are not selected; the other types must include both layers.
  if (t.turretType == game::TurretType::FREEZER) {
    if (!Has(t.notFreezedEnemiesMask, kLiveZombieLayer) || Has(t.notFreezedEnemiesMask, kFrozenZombieLayer)) {
      level.Error(what + ": a freezer's notFreezedEnemiesMask selects the live zombies (11) and not the frozen (22)");
    }
  } else if (!Has(t.allEnemiesMask, kLiveZombieLayer) || !Has(t.allEnemiesMask, kFrozenZombieLayer)) {
    level.Error(what + ": its allEnemiesMask must select the live (11) and frozen (22) zombies");
  }
}

void CheckFlame(const LevelCheck& level, const game::Turret& t, const std::string& what) {
  // Written as !(x > 0) instead of x <= 0 so that NaN, for which both comparisons are false, is
  // rejected too. The other numeric checks on turrets and bullets follow the same form.
  if (!(t.damageMultiplier > 0)) {
    level.Error(what + ": damageMultiplier (the flame's damage of a tick) must be above 0, has " +
                Num(t.damageMultiplier));
  }
  const GameObject* volume = t.flameCollider.get();
  if (!volume) {
    level.Error(what + " needs its flameCollider, the flame's trigger volume");
  } else {
    const auto* flame = volume->GetComponent<game::Flame>();
    // The pointers must be the same component: a Flame on some other object fails even if the
    // volume has one of its own. The null test keeps a missing Flame from matching an unset
    // reference.
    if (!flame || t.flame.get() != flame) level.Error(what + ": its flame must be the Flame on its flameCollider");
    bool burns = false;
    // Only colliders on the volume object itself are considered, because the layer tested next is
    // that object's layer; a trigger on a child does not help.
    for (const Collider* c : volume->GetComponents<Collider>()) burns |= c->isTrigger();
    if (!burns || volume->layer() != kFlameLayer || !Layers(level).Collide(kFlameLayer, kLiveZombieLayer)) {
      level.Error(what + ": its flameCollider needs a trigger collider on layer 23, which meets the zombies");
    }
  }
  if (!t.flameParticles) level.Error(what + " needs its flameParticles, the flame that shows");
}

void CheckShooter(const LevelCheck& level, const game::Turret& t, const std::string& what) {
  if (!(t.shootingDelay > 0)) {
    level.Error(what + ": shootingDelay (the reload) must be above 0 s, has " + Num(t.shootingDelay));
  }
  // The flare is needed for its position as well as its flash, so a missing one is an error and
  // not just a missing effect.
  if (const render::ParticleSystem* flare = t.muzzleFlare.get()) {
    if (flare->looping) level.Error(what + ": its muzzleFlare must not loop; it flashes once a shot");
  } else {
    level.Error(what + " needs its muzzleFlare, where its projectiles start");
  }
  if (!t.bulletPrefab) {
    level.Error(what + " needs its bulletPrefab, the projectile it fires");
    // The code below names and copies the prefab, so it must not be reached without one.
    return;
  }
  const std::string shot = what + "'s projectile '" + t.bulletPrefab->name() + "'";
  level.InspectCopy(*t.bulletPrefab, [&](GameObject& copy) {
    const auto* bullet = copy.GetComponent<game::Bullet>();
    if (!bullet) {
      level.Error(shot + " has no Bullet");
      return;
    }
    // The projectile's type is authored separately from the turret's, so the two can drift apart;
    // a FREEZER turret, for instance, must fire a bullet marked FREEZER.
    if (bullet->turretType != t.turretType) {
      level.Error(shot + " is of type " + std::string(game::NameOf(bullet->turretType)) + ", its turret " +
                  std::string(game::NameOf(t.turretType)));
    }
    if (!(bullet->speed > 0)) level.Error(shot + ": speed must be above 0 m/s, has " + Num(bullet->speed));
    // The product is what counts: damage 10 with a multiplier of 0.5 gives 5 and passes, while a
    // multiplier of 0 fails whatever the damage.
    if (!(bullet->damage * t.damageMultiplier > 0)) {
      level.Error(shot + ": its damage times the turret's damageMultiplier must be above 0, is " +
                  Num(bullet->damage * t.damageMultiplier));
    }
    CheckProjectileBody(level, copy, *bullet, shot);
    // The choice goes by the bullet's own type, so a rocket fired from a turret of another type
    // gets the explosion check in addition to the mismatch error.
    if (bullet->turretType == game::TurretType::ROCKET) CheckExplosion(level, *bullet, shot);
  });
}

// Every level from 1 up finds zombies in range, turns and hurts them.
void CheckBuiltTurret(const LevelCheck& level, const game::Turret& t, const std::string& what) {
  if (!t.enabled()) level.Error(what + " is disabled: a built turret must fire");
  if (!(t.range > 0)) level.Error(what + ": range must be above 0 m, has " + Num(t.range));
  if (!(t.rotationSpeed > 0)) level.Error(what + ": rotationSpeed must be above 0 rad/s, has " + Num(t.rotationSpeed));
  if (!t.tower) level.Error(what + " needs its tower, the part that turns to the target");
  if (!t.shootingArea) level.Error(what + " needs its shootingArea, the ring that shows its range");
  CheckMasks(level, t, what);
  // Only FLAME turrets work without a projectile. Any other type, the freezer included, goes
  // through the shooter checks and so needs a reload time, a muzzle flare and a bullet prefab.
  if (t.turretType == game::TurretType::FLAME) {
    CheckFlame(level, t, what);
  } else {
    CheckShooter(level, t, what);
  }
}

// A turret building that lists its turrets lists one per level model, each on its model.
void CheckTurretBuilding(const LevelCheck& level, const game::Building& b, const std::string& what) {
  // A turret building with an empty turretByLevel is accepted as it is; the rules below apply once
  // it lists at least one entry.
  if (b.buildingType != game::BuildingType::TURRET || b.turretByLevel.empty()) return;
  const GameObject* levels = b.levels.get();
  // Without a levels object the model count is 0, so a filled list raises the count error and the
  // loop below does not run.
  const size_t models = levels ? levels->transform().childCount() : 0;
  if (b.turretByLevel.size() != models) {
    level.Error(what + ": turretByLevel has " + std::to_string(b.turretByLevel.size()) + " entries for " +
                std::to_string(models) + " level models; entry L is the turret of level model L");
  }
  // Both bounds are needed because a count mismatch does not stop the check: 4 entries for 3
  // models still have levels 0 to 2 examined.
  for (size_t i = 0; i < b.turretByLevel.size() && i < models; ++i) {
    const Transform& model = *levels->transform().children()[i];
    const std::string which = what + " level " + std::to_string(i);
    // Level 0 is judged by the turrets found on its model, not by entry 0 of the list, which may
    // therefore be empty. Built levels are judged by their list entry instead.
    if (i == 0) {
      for (const game::Turret* t : model.gameObject().GetComponentsInChildren<game::Turret>(true)) {
        if (t->enabled()) {
          level.Error(which +
                      " (the unbuilt model): its turret must be disabled (\"enabled\": false); an unbuilt "
                      "slot never fires");
        }
      }
      continue;
    }
    const game::Turret* t = b.turretByLevel[i].get();
    if (!t) {
      level.Error(which + " has no turret (turretByLevel entry " + std::to_string(i) + ")");
      continue;
    }
    // Entry 2 has to sit on level model 2; one that points to the turret of model 1 is reported
    // here. The turret's own settings are still checked afterwards, so both kinds of error show in
    // one run.
    if (!t->transform().IsChildOf(model)) {
      level.Error(which + ": turretByLevel entry " + std::to_string(i) + " must lie on level model '" +
                  model.gameObject().name() + "'");
    }
    CheckBuiltTurret(level, *t, which + "'s turret");
  }
}

void CheckPistolBullet(const LevelCheck& level) {
  const game::PlayerController* player = level.gameData().playerController.get();
  if (!player || !player->pistolBullet) return;  // the player's binding names a missing one
  const std::string what = "the pistol's bullet '" + player->pistolBullet->name() + "'";
  level.InspectCopy(*player->pistolBullet, [&](GameObject& copy) {
    const auto* bullet = copy.GetComponent<game::Bullet>();
    if (!bullet) {
      level.Error(what + " has no Bullet");
      return;
    }
    if (bullet->turretType == game::TurretType::ROCKET) {
      level.Error(what + " is a ROCKET: only turrets launch rockets");
    }
    if (!(bullet->speed > 0)) level.Error(what + ": speed must be above 0 m/s, has " + Num(bullet->speed));
    // No multiplier enters here, unlike for a turret's projectile, so the bullet's damage must be
    // above 0 by itself.
    if (!(bullet->damage > 0)) level.Error(what + ": damage must be above 0, has " + Num(bullet->damage));
    CheckProjectileBody(level, copy, *bullet, what);
  });
}

}  // namespace

void CheckTurretLevel(const LevelCheck& level) {
  const game::GameData& g = level.gameData();
  // Keeps a prefab that is listed several times from repeating its errors; it is reported under
  // the first index that names it.
  std::set<const Prefab*> seen;
  for (size_t i = 0; i < g.buildingPrefabs.size(); ++i) {
    const PrefabRef& prefab = g.buildingPrefabs[i];
    // The null test short-circuits, so empty entries never enter the set.
    if (!prefab || !seen.insert(prefab.get()).second) continue;
    const std::string what = "buildingPrefabs entry " + std::to_string(i) + " ('" + prefab->name() + "')";
    level.InspectCopy(*prefab, [&](GameObject& copy) {
      if (const auto* b = copy.GetComponent<game::Building>()) CheckTurretBuilding(level, *b, what);
    });
  }
  // Buildings already placed in the level are checked directly, without a copy, and are named by
  // object instead of by list index.
  for (const game::Building* b : level.AllOf<game::Building>()) {
    CheckTurretBuilding(level, *b, "turret building '" + b->gameObject().name() + "'");
  }
  CheckPistolBullet(level);
}

}  // namespace eh::content
