#pragma once
// Everything the player character does besides walking: it keeps the harvestables within reach
// and works on one, picks the nearest zombie in range and shoots it, shows the tool that fits,
// opens chests, hands loot items the player as their target, takes damage, dies and respawns.
// The player acts only while standing (`isMoving` false).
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

class PlayerAudioManager;
class PlayerAnimationController;
class HealthProgressBar;

class PlayerController : public Component, public anim::AnimationEventReceiver {
 public:
  Ref<PlayerAudioManager> audioManager;
  Ref<HealthProgressBar> healthProgressBar;
  Ref<GameObject> shootingArea;  // ground marking of the weapon range, shown during a wave
  Ref<PlayerAnimationController> animatorController;
  float emptyHandsInSeconds = 2;  // [s] a tool stays in hand this long after it was last taken
  std::vector<Ref<GameObject>> tools;  // by ObjectType: 1 pistol, 2 axe, 3 and 4 pickaxe; 0 unused
  Ref<GameObject> targetObject;        // the harvestable worked on
  std::vector<Ref<GameObject>> targets;  // harvestables in reach, in order of entry
  ObjectType previousType = ObjectType::NONE;
  float timeToEmptyHands = 0;  // [s]
  bool isEmptyHands = true;
  float weaponRange = 6;   // [m] radius of the enemy search
  uint32_t enemyMask = 0;  // layers searched for enemies
  Ref<GameObject> enemyTarget;
  bool isMoving = false;  // set by PlayerMovement; read by the zones
  bool isShooting = false;
  bool isInteracting = false;
  Ref<render::ParticleSystem> pistolMuzzleFlare;
  PrefabRef pistolBullet;
  float maxHealth = 100;
  float health = 100;
  Ref<Collider> triggerColider;
  vec3 startingPosition{0};

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  bool OnAnimationEvent(std::string_view function) override;

  void Interact();
  void StopInteract();
  void StopShootingNow();
  void RemoveTarget(const Ref<GameObject>& _target);
  void GetDamage(float _damage);
  void Reset();
  void ToggleShootingArea(bool _isActive);
  void ShowHideHealthProgressBar(bool _isActive);

  // Called by the player's animation clips.
  void CurrentObjectInteract();
  void SpawnPistolBullet();
  void StopShooting();

  void Shoot();
  void GetTool(ObjectType _objectType);
  void EmptyHands();
  void CheckForEnemies();
  void Dead();
};

}  // namespace eh::game
