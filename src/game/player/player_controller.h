#pragma once
// Everything the player character does besides walking: it keeps the harvestables within reach
// and works on one, picks the nearest zombie in range and shoots it, shows the tool that fits,
// opens chests, takes damage, dies and respawns. The player acts only while standing
// (`isMoving` false); work on a harvestable takes precedence over shooting.
//
// The blows of work and the pistol's shots come from events of the character's animation clips
// (CurrentObjectInteract, SpawnPistolBullet, StopShooting), so the harvest rate and the rate of
// fire are set by clip timing.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "game/core/enums.h"

namespace eh {
class Collider;
namespace render {
class ParticleSystem;
}
}  // namespace eh

namespace eh::game {

class InteractableObject;
class PlayerAudioManager;
class PlayerAnimationController;
class HealthProgressBar;

class PlayerController : public Component, public anim::AnimationEventReceiver {
 public:
  Ref<PlayerAudioManager> audioManager;
  Ref<HealthProgressBar> healthProgressBar;
  Ref<GameObject> shootingArea;  // ground marking of the weapon range, shown during a wave
  Ref<PlayerAnimationController> animatorController;
  float emptyHandsInSeconds = 2;  // [s] a tool stays in hand this long after it was last taken [Limit: >= 0]
  // Tool models in the hand by ObjectType value: 1 (ZOMBIE) the pistol, 2 (TREE), 3 (ROCK) and
  // 4 (VEIN) the tools for those; entry 0 is a placeholder and never shown.
  std::vector<Ref<GameObject>> tools;
  Ref<GameObject> targetObject;                // the harvestable worked on: the last entry of `targets`
  std::vector<Ref<GameObject>> targets;        // harvestables in reach, in order of entry
  ObjectType previousType = ObjectType::NONE;  // what is being worked on; NONE while idle
  float timeToEmptyHands = 0;                  // [s]
  bool isEmptyHands = true;
  float weaponRange = 6;                          // [m] radius of the enemy search [Limit: >= 0]
  uint32_t enemyMask = 0;                         // layers searched for enemies (bit i for layer i)
  Ref<GameObject> enemyTarget;                    // nearest enemy found this frame
  bool isMoving = false;                          // set by PlayerMovement; read by the zones
  bool isShooting = false;                        // a shot cycle is running
  bool isInteracting = false;                     // working on a harvestable
  Ref<render::ParticleSystem> pistolMuzzleFlare;  // its position is where bullets start
  PrefabRef pistolBullet;
  float maxHealth = 100;         // [Limit: > 0]
  float health = 100;            // 0 to maxHealth
  Ref<Collider> triggerColider;  // the trigger that meets harvestables, loot and chests
  vec3 startingPosition{0};      // [m] where the character first became active: the respawn point

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  bool OnAnimationEvent(std::string_view function) override;

  // Starts work on `targetObject` (the player has just stopped), or stops work without one.
  void Interact();
  void StopInteract();
  void StopShootingNow();
  // Drops a target from `targets`; `targetObject` becomes the newest one left.
  void RemoveTarget(const Ref<GameObject>& _target);
  void GetDamage(float _damage);
  // Respawn at `startingPosition` with full health, idle and with the trigger volume back on.
  // The caller enables this controller and PlayerMovement again.
  void Reset();
  void ToggleShootingArea(bool _isActive);
  void ShowHideHealthProgressBar(bool _isActive);

  // --- called by the player's animation clips
  // A blow of the chop or mine animation lands on `targetObject`, if any is left.
  void CurrentObjectInteract();
  // The pistol fires at `enemyTarget`.
  void SpawnPistolBullet();
  // The end of a shot cycle: another one while an enemy is in range.
  void StopShooting();

  void Shoot();
  void GetTool(ObjectType _objectType);
  void EmptyHands();
  void CheckForEnemies();
  void Dead();

 private:
  // Work on a harvestable in reach; false (nothing started) for a kind the player cannot work.
  bool StartWork(InteractableObject& object);
  void FaceFlat(vec3 point);

  std::vector<Collider*> enemyHits_;  // kept between frames to save allocations
};

}  // namespace eh::game
