#pragma once
// The turret of one building level: it looks for the nearest zombie in range, turns its tower to
// it in the horizontal plane and fires as its kind does: plain bullets (GUN, MACHINEGUN,
// SNIPER), freezing bullets (FREEZER, which drops its target after every shot and looks only
// for zombies not frozen yet), rockets that arc to where the target stood and explode there
// (ROCKET), or a flame that burns while a target is held (FLAME). Every shot spins the barrel a
// quarter turn about its local X axis, and the turret reloads for `shootingDelay` seconds.
//
// A turret building carries one Turret per level model (Building::turretByLevel); the model of
// the building's level is the active one. The level-0 model's turret is disabled: an unbuilt
// slot never fires. The flat ground ring `shootingArea` shows the range of a built turret.
//
// Costs: the sphere search runs only while the turret holds no target (into a list kept
// between searches); a held target costs one distance test a fixed step and one turn a frame.
//
// Pitfalls:
// - A target is dropped when it leaves the range or the search's layers (a freezer's target
//   once frozen) or its animator stops (a zombie's death disables it), on the fixed step
//   after; no shot goes to a dead zombie, and no bolt to a frozen one.
// - The search keeps the nearest collider closer than 100 m: a range above 100 does not widen it.
// - Firing does not wait for the tower to face the target.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/physics/layer_matrix.h"
#include "engine/tween/tween.h"
#include "game/core/enums.h"

namespace eh {
class Collider;
namespace anim {
class Animator;
}
namespace audio {
class AudioSource;
}
namespace render {
class ParticleSystem;
}
}  // namespace eh

namespace eh::game {

class Building;
class Flame;

class Turret : public Component {
 public:
  // --- authored
  Ref<Building> building;  // the turret building of this level; not read by the turret
  TurretType turretType = TurretType::GUN;
  Ref<GameObject> tower;                       // turns horizontally to face the target
  Ref<GameObject> barrel;                      // spins a quarter turn about its local X axis at each shot
  float range = 8;                             // [m] search radius, drop distance, ring radius [Limit: >= 0]
  float rotationSpeed = 6;                     // [rad/s] of the tower [Limit: >= 0]
  Ref<GameObject> enemyTarget;                 // run time: the zombie held; set by the search
  LayerMask enemyMask = 0;                     // run time: the search's, from one of the two below
  LayerMask allEnemiesMask = 0;                // live and frozen zombies (11, 22): every kind but FREEZER
  LayerMask notFreezedEnemiesMask = 0;         // live zombies not frozen (11): the FREEZER's
  Ref<render::ParticleSystem> muzzleFlare;     // played at each shot; its pose is the projectile's spawn pose
  PrefabRef bulletPrefab;                      // the projectile, carrying a Bullet (none for FLAME)
  float shootingDelay = 1;                     // [s] reload after each shot [Limit: >= 0]
  float damageMultiplier = 1;                  // times the projectile's damage; FLAME: damage of a tick [Limit: >= 0]
  Ref<GameObject> flameCollider;               // FLAME: the Flame's trigger volume (layer 23), stretched along local Z
  Ref<render::ParticleSystem> flameParticles;  // FLAME: the visible flame
  Ref<Flame> flame;                            // FLAME: on flameCollider
  Ref<audio::AudioSource> flameAudioSource;    // FLAME: the fire's loop while it burns; optional
  Ref<GameObject> shootingArea;                // the range ring: unit size in its local X/Y plane

  // --- run time
  int32_t shootsAmount = 0;  // shots since first activation; drives the barrel's spin
  bool isReady = true;       // may fire
  bool isFlameStarted = false;

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;

  // Shows or hides the range ring.
  void ShowHideShootingArea(bool _isActive);
  // Sizes the ring to the range (2 x range across): over 2 s with `_isUpdate`, else at once.
  void SetShootingArea(bool _isUpdate);

  // The nearest collider on `enemyMask` within range (and 100 m) becomes the target; each one
  // that was the nearest so far in the scan shows its zombie's health bar.
  void CheckForEnemies();
  // Fires at the target: flare, projectile, barrel spin, then Reload.
  void Shoot();
  // Waits `shootingDelay`, then the turret is ready again.
  Routine Reload();
  // FLAME: the flame snaps short and grows to 7 times its length in 0.2 s.
  void StartFlame();
  // FLAME: the flame goes out and shrinks back to its length in 0.2 s.
  void StopFlame();

 private:
  bool TargetHeld(const GameObject& target) const;
  void DropTarget();
  void ScaleFlame(float to, float duration);

  std::vector<Collider*> hits_;         // the search's, kept between searches
  Ref<anim::Animator> targetAnimator_;  // the held zombie's, looked up when it is chosen
  tween::Tween flameTween_;
  tween::Tween areaTween_;
};

}  // namespace eh::game
