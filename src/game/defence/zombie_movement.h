#pragma once
// The whole behaviour of one zombie. It walks the path the navigation gives it towards its
// target (the campfire, or the player while the player is close), attacks what it reaches,
// takes damage from turrets, the pistol, explosions and flames, can be frozen, shows a health
// bar, and at death falls as a rag doll, drops gold and tells the wave controller.
//
// Paths: a new one is asked for on every fixed step (the path service shares the search among
// zombies heading for the same place, so there is no throttle here); each answer restarts the
// walk along its waypoints, and a failed one leaves the old path in force.
//
// Contacts: the zombie's own collider meets the trigger volumes of the campfire (tag "Campfire"),
// of the player's reach (tag "Player") and of flames (layer 23). The volumes are theirs, not
// the zombies', so a crowd of zombies adds no trigger volume to the physics. On contact it
// turns to what it met and attacks; when the player walks off it goes back to its old target.
// The blows come from the attack clip's event (AttackTarget).
//
// Pitfalls:
// - Once dead (health down to 0) a zombie takes no more damage and no freeze: it was counted
//   and paid out once.
// - Zombies are made from templates by the wave controller, which sets `targetPosition` and
//   `waveController` before the zombie's first step.
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/nav/path.h"
#include "engine/render/material.h"
#include "engine/tween/sequence.h"

namespace eh {
class CharacterController;
class Collider;
class Rigidbody;
namespace audio {
class AudioSource;
}
namespace nav {
class PathRequester;
}
namespace render {
class MeshRenderer;
class ParticleSystem;
}  // namespace render
}  // namespace eh

namespace eh::game {

class WaveController;
class ZombieCanvas;

class ZombieMovement : public Component, public anim::AnimationEventReceiver {
 public:
  // --- authored on the template (target and controller set at spawn)
  Ref<GameObject> targetPosition;                 // what it walks to: the campfire, or the player on contact
  float speed = 2;                                // [m/s] walking speed [Limit: > 0]
  float freezeSpeed = 1;                          // [m/s] walking speed while frozen [Limit: >= 0]
  float nextWaypointDistance = 0.6f;              // [m] a waypoint closer than this is reached [Limit: > 0]
  float maxHealth = 100;                          // [Limit: > 0]
  PrefabRef zombieCanvasPrefab;                   // the health bar, carrying a ZombieCanvas
  std::vector<Ref<Rigidbody>> bodyParts;          // the rag doll's bones; the first takes the death push
  std::vector<Ref<render::MeshRenderer>> meshes;  // flashed on hits, repainted at death
  render::Material deadMaterial;                  // replaces every material of `meshes` at death
  Ref<render::ParticleSystem> freezeParticle;
  int32_t coinsAmount = 0;  // gold loot items dropped at death [Limit: >= 0]
  float damage = 10;        // of one blow [Limit: >= 0]
  Ref<WaveController> waveController;
  Ref<audio::AudioSource> audioSource;  // the hit sound; plays deadSound at death
  audio::ClipPtr deadSound;
  Ref<audio::AudioSource> freezeAudioSource;

  // --- run time
  Ref<anim::Animator> animatorController;
  Ref<CharacterController> characterController;
  int32_t currentWaypoint = 0;
  bool reachedEndOfPath = false;  // the last waypoint is within nextWaypointDistance
  bool isAttacking = false;       // stops the walk
  bool isWalking = true;          // mirrors the animator's "isWalking"
  float health = 0;
  Ref<ZombieCanvas> canvas;
  nav::PathResult path;
  bool isFlameDamageAlreadyTaken = false;       // for 0.1 s after a flame tick
  std::vector<std::vector<vec4>> normalColors;  // per mesh, per material, alpha 1
  Ref<GameObject> oldTarget;                    // taken up again when the player walks off
  float currentSpeed = 0;                       // [m/s] speed or freezeSpeed

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  bool OnAnimationEvent(std::string_view function) override;

  // A hit of `_damage` from `_ownerPosition` [m] (the shooter, or an explosion's centre); one
  // that kills pushes the body away from there with `_power`. Fire hits make no sound. Nothing
  // once dead.
  void GetDamage(float _damage, float _power, vec3 _ownerPosition, bool _isFire);
  // Slows the zombie (layer 22, freezeSpeed) until 4 s after the last freeze. Nothing once dead.
  void Freeze();
  // Shows the health bar, making it on first need, and starts its count to hiding again.
  void ShowCanvas();
  // One blow at the target: the campfire, or the player when closer than 2 m. Called by the
  // attack clip.
  void AttackTarget();
  void StopAttack() { isAttacking = false; }
  // Hides the health bar while health is exactly 0 or full.
  void HideCanvas();
  bool IsFullHealth() const { return health == maxHealth; }
  void SetTarget(const Ref<GameObject>& _target) { targetPosition = _target; }
  // A path result of the requests made on every fixed step.
  void OnPathComplete(nav::PathResult _path);
  bool isDead() const { return dead_; }

  Routine TurnOffFlameDamage();
  Routine UnFreeze();

 private:
  void ContactBegins(Collider& other);
  void ContactEnds(Collider& other);
  void Die(float _power, vec3 _ownerPosition);
  void RagDoll(float _power, vec3 _ownerPosition);
  void SpawnCoin();
  void Flash();
  void RequestPath();
  void SetPlayback(float walkingSpeed);

  Ref<nav::PathRequester> requester_;
  RoutineHandle unfreeze_;
  std::vector<tween::Sequence> flashes_;
  vec3 facing_{0};              // the direction last turned to
  float authoredPlayback_ = 1;  // the animator's own speed at first activation
  bool dead_ = false;
};

}  // namespace eh::game
