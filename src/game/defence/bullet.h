#pragma once
// A projectile of a turret or of the player's pistol. It flies along its forward direction at
// `speed` and is gone at its first trigger contact or 2 s after it first became active. What a
// hit on a zombie (tag "Zombie") does depends on its kind: damage (GUN, MACHINEGUN, SNIPER and
// the pistol's), damage and a freeze (FREEZER), or an explosion (ROCKET). A rocket also arcs
// to where its target stood at launch (Launch) and explodes there, or at its first solid
// contact: once, and then it is gone.
//
// The explosion damages every live zombie within `range` once, however many colliders it has,
// pushes the fallen bodies in it away with `explosionForce`, and leaves an effect that is
// removed once its particles have lived out.
//
// The shooter sets `ownerPosition` right after spawning the projectile: the point a killing
// hit pushes the body away from.
//
// Pitfalls:
// - The projectile's body detects continuously (content rules ask for it), so at any speed it
//   meets the first zombie on its way within a fixed step and never passes through one.
// - Anything else it meets through a trigger (on a layer it is allowed to meet) also ends it,
//   without effect.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/physics/layer_matrix.h"
#include "game/core/enums.h"

namespace eh {
class Collider;
class Rigidbody;
namespace audio {
class AudioSource;
}
}  // namespace eh

namespace eh::game {

class ZombieMovement;

class Bullet : public Component {
 public:
  // --- authored on the template
  TurretType turretType = TurretType::GUN;  // what a hit does
  Ref<Rigidbody> rb;                        // the body: its velocity, and the rocket's arc
  float speed = 20;                         // [m/s] at the start, along its forward [Limit: >= 0]
  float damage = 10;                        // of one hit; times the turret's multiplier [Limit: >= 0]
  float power = 0;                          // knock-back of a killing hit [Limit: >= 0]
  float range = 0;                          // [m] ROCKET: the explosion's radius [Limit: >= 0]
  LayerMask enemyMask = 0;                  // ROCKET: layers the explosion reaches (zombies, fallen bones)
  PrefabRef exploison;                      // ROCKET: the explosion effect
  float explosionForce = 0;  // [N s] ROCKET: push at the centre on fallen bodies, 0 at `range` [Limit: >= 0]
  bool vibro = false;        // a light haptic pulse when it is spawned

  // --- run time
  Ref<GameObject> ownerPosition;        // set by the shooter: the turret or the player
  Ref<audio::AudioSource> audioSource;  // its own sound, looked up on activation

  void OnEnable() override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(Collision& collision) override;

  // `damage` times `_multiplier`; the firing turret calls it once.
  void MultiplyDamage(float _multiplier);
  // ROCKET: the arc to where `_target` stands now, 1 m high, at 10 m/s along the straight line.
  // The rocket explodes where it lands, unless it meets a zombie first.
  void Launch(const GameObject& _target);
  // ROCKET: the explosion at the projectile's position, then the rocket is gone. Once.
  void Exploud();

  bool hasExploded() const { return exploded_; }

 private:
  vec3 OwnerPoint() const;
  // The projectile ends now: it hears nothing more and goes at the end of the frame.
  void End();

  vec3 spawnedAt_{0};  // the owner's stand-in when it is gone before the hit
  bool exploded_ = false;
  bool ended_ = false;
  std::vector<ZombieMovement*> blasted_;  // scratch of the explosion
  std::vector<Collider*> blastHits_;
  std::vector<Rigidbody*> blastBodies_;
};

}  // namespace eh::game
