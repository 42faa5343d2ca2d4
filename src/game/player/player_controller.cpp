/*
 * Drives the player's actions from three sources: trigger contacts keep the list of reachable
 * harvestables, Update looks for the nearest enemy, and animation events deliver blows and shots.
 * Work and shooting both bring out their tool through GetTool, and shooting gives way while
 * isInteracting is set. PlayerMovement sets isMoving and starts or stops work as the stick is
 * released or pushed. Damage that empties the health leads to Dead, and Reset prepares the
 * respawn.
 */
#include "game/player/player_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/game_data.h"
#include "game/core/haptic_pulse.h"
#include "game/core/player_data.h"
#include "game/defence/bullet.h"
#include "game/defence/wave_controller.h"
#include "game/defence/zombie_movement.h"
#include "game/gathering/chest.h"
#include "game/gathering/interactable_object.h"
#include "game/gathering/resource_item.h"
#include "game/player/player_animation_controller.h"
#include "game/player/player_audio_manager.h"
#include "game/player/player_movement.h"
#include "game/ui/gui_controller.h"
#include "game/ui/health_progress_bar.h"

namespace eh::game {
namespace {
// Layers the trigger volume tells apart.
constexpr int kHarvestableLayer = 8;
constexpr int kLootPickupLayer = 9;
constexpr int kChestLayer = 21;

// The enemy search keeps the nearest collider closer than this [m].
constexpr float kEnemySearchStartDistance = 100;
// Turning to an enemy while standing [rad per second of frame time]: in effect at once.
constexpr float kEnemyTurnSpeed = 100;

// The jolt of the main camera when the player is hit.
constexpr float kHitShakeDuration = 0.1f;   // [s]
constexpr float kHitShakeStrength = 0.75f;  // [degrees]
constexpr int kHitShakeVibrato = 10;
constexpr float kHitShakeRandomness = 90;  // [degrees]

}  // namespace

void PlayerController::Start() {
  timeToEmptyHands = emptyHandsInSeconds;
  EmptyHands();
  health = maxHealth;
  if (HealthProgressBar* bar = healthProgressBar.get()) bar->UpdateHealth(1, health);
  startingPosition = transform().position();
}

void PlayerController::Update() {
  if (!isEmptyHands) {
    timeToEmptyHands -= time().deltaTime;
    if (CountdownOver(timeToEmptyHands)) EmptyHands();
  }
  // Has to run before enemyTarget is read below, because it clears the target and fills it afresh.
  CheckForEnemies();
  GameObject* enemy = enemyTarget.get();
  // The isShooting test keeps a running cycle from being restarted here; the clip's StopShooting
  // event decides whether another one follows.
  if (!isMoving && !isShooting && enemy) Shoot();
  if (enemy && !isMoving) {
    vec3 toEnemy = enemy->transform().position() - transform().position();
    // Removing the vertical part keeps the character upright when the enemy stands higher or
    // lower.
    toEnemy -= kUp * glm::dot(toEnemy, kUp);
    // At 0.02 s per frame the limit is 100 * 0.02 = 2 rad, about 115 degrees, so even a half turn
    // takes two frames.
    const vec3 facing = RotateTowards(transform().forward(), toEnemy, kEnemyTurnSpeed * time().deltaTime, 0);
    transform().SetRotation(LookRotation(facing));
  }
}

void PlayerController::OnTriggerEnter(Collider& other) {
  GameObject& object = other.gameObject();
  switch (object.layer()) {
    case kHarvestableLayer: {
      const Ref<GameObject> entered(object);
      // A harvestable already listed is not added again and does not become the newest target, so
      // the order of entry holds.
      if (std::find(targets.begin(), targets.end(), entered) != targets.end()) return;
      targets.push_back(entered);
      targetObject = entered;
      break;
    }
    case kLootPickupLayer: {
      // The pickup collider sits on a child of the item.
      Transform* item = object.transform().parent();
      ResourceItem* loot = item ? item->gameObject().GetComponent<ResourceItem>() : nullptr;
      if (!loot) {
        LogError("'{}' is on the loot pickup layer but its parent has no ResourceItem", object.name());
        break;
      }
      loot->Collect(Ref<GameObject>(gameObject()));
      break;
    }
    case kChestLayer:
      // Turning before the kick starts makes the animation play towards the chest.
      FaceFlat(object.transform().position());
      if (PlayerAnimationController* a = animatorController.get()) a->OpenChest();
      if (Chest* chest = object.GetComponent<Chest>()) {
        chest->Open();
      } else {
        LogError("'{}' is on the chest layer but has no Chest", object.name());
      }
      RemoveTarget(Ref<GameObject>(object));
      break;
    default:
      break;
  }
}

void PlayerController::OnTriggerExit(Collider& other) { RemoveTarget(Ref<GameObject>(other.gameObject())); }

bool PlayerController::OnAnimationEvent(std::string_view function) {
  // These names must match the events authored in the clips; returning false reports an event that
  // is not handled here.
  if (function == "CurrentObjectInteract") {
    CurrentObjectInteract();
  } else if (function == "SpawnPistolBullet") {
    SpawnPistolBullet();
  } else if (function == "StopShooting") {
    StopShooting();
  } else {
    return false;
  }
  return true;
}

// A target that is inactive or has no InteractableObject is dropped and work stops; the next one
// in reach becomes targetObject but is not started by this call. A kind that StartWork refuses
// stays listed. When work does start, the early return keeps StopInteract from undoing it.
void PlayerController::Interact() {
  GameObject* target = targetObject.get();
  InteractableObject* object = target ? target->GetComponent<InteractableObject>() : nullptr;
  if (target && !object) {
    LogError("'{}' is on the harvestable layer but has nothing to work on (no InteractableObject)", target->name());
    RemoveTarget(targetObject);
  } else if (object) {
    // Set before any blow can land, so the object knows which player is working on it.
    object->playerController = this;
    if (!object->IsActive()) {
      RemoveTarget(targetObject);
    } else if (StartWork(*object)) {
      return;
    }
  }
  StopInteract();
}

bool PlayerController::StartWork(InteractableObject& object) {
  const ObjectType type = object.objectType;
  if (type != ObjectType::TREE && type != ObjectType::ROCK && type != ObjectType::VEIN) {
    LogError("'{}' is on the harvestable layer with object type {}; only TREE, ROCK and VEIN are worked on",
             object.gameObject().name(), NameOf(type));
    return false;
  }
  // Ends the animation of the previous kind. Going from ROCK to VEIN also passes here, so the
  // mining flag is cleared and then set again below.
  if (type != previousType) StopInteract();
  FaceFlat(object.transform().position());
  if (PlayerAnimationController* a = animatorController.get()) {
    if (type == ObjectType::TREE) {
      a->Chop(true);
    } else {
      a->Mine(true);
    }
  }
  // Recorded after the StopInteract call above, which resets it to NONE; the next StopInteract
  // needs it to pick the animation to end.
  previousType = type;
  isInteracting = true;
  GetTool(type);
  return true;
}

void PlayerController::StopInteract() {
  if (PlayerAnimationController* a = animatorController.get()) {
    if (previousType == ObjectType::TREE) a->Chop(false);
    if (previousType == ObjectType::ROCK || previousType == ObjectType::VEIN) a->Mine(false);
  }
  isInteracting = false;
  // Reset last, since the two tests above depend on it.
  previousType = ObjectType::NONE;
}

void PlayerController::StopShootingNow() {
  isShooting = false;
  if (PlayerAnimationController* a = animatorController.get()) a->Shoot(false);
}

void PlayerController::RemoveTarget(const Ref<GameObject>& _target) {
  // Destroyed entries count as gone as well: a harvestable destroyed without telling the
  // player must not keep the blows landing on nothing while another one is in reach.
  std::erase_if(targets, [&](const Ref<GameObject>& t) { return t == _target || !t; });
  targetObject = targets.empty() ? Ref<GameObject>() : targets.back();
}

void PlayerController::GetDamage(float _damage) {
  // Further hits on a dead player are ignored, so Dead runs once until Reset refills the health.
  if (health <= 0) return;
  if (render::Camera* camera = GameData::Get().mainCamera.get()) {
    tween::ShakeRotation(camera->transform(), kHitShakeDuration, kHitShakeStrength, kHitShakeVibrato,
                         kHitShakeRandomness, true, tween::ShakeRandomness::Full);
  }
  GUIController::Get().GetDamage();
  health -= _damage;
  if (PlayerAudioManager* audio = audioManager.get()) audio->GetDamage();
  // Chosen now but played after the death check, so a fatal hit gives Failure in place of
  // MediumImpact and not both.
  haptics::HapticPreset preset = haptics::HapticPreset::MediumImpact;
  if (health <= 0) {
    // Keeps the bar's fraction from going negative: 10 health minus a hit of 25 is -15, shown as
    // 0.
    health = 0;
    Dead();
    preset = haptics::HapticPreset::Failure;
  }
  HapticPulse(engine(), preset);
  if (HealthProgressBar* bar = healthProgressBar.get()) bar->UpdateHealth(health / maxHealth, health);
}

void PlayerController::Reset() {
  if (PlayerAnimationController* a = animatorController.get()) a->Reset();
  health = maxHealth;
  if (HealthProgressBar* bar = healthProgressBar.get()) bar->UpdateHealth(1, health);
  transform().SetPosition(startingPosition);
  // The respawned player starts idle: a shot cycle or work cut short by death would otherwise
  // never end, since the animator no longer plays it.
  StopShootingNow();
  StopInteract();
  // The trigger volume went off at death without exit reports, so what it held is stale; back
  // on, it reports what is in reach at the respawn point anew.
  targets.clear();
  targetObject.Reset();
  // Switched on after the move and the clearing above; an entry recorded earlier would be wiped
  // from the list.
  if (Collider* trigger = triggerColider.get()) trigger->SetEnabled(true);
}

void PlayerController::ToggleShootingArea(bool _isActive) {
  if (GameObject* area = shootingArea.get()) area->SetActive(_isActive);
}

void PlayerController::ShowHideHealthProgressBar(bool _isActive) {
  if (HealthProgressBar* bar = healthProgressBar.get()) bar->gameObject().SetActive(_isActive);
}

void PlayerController::CurrentObjectInteract() {
  // The target may have left reach or been destroyed since the swing began, in which case the blow
  // hits nothing.
  GameObject* target = targetObject.get();
  if (!target) return;
  if (InteractableObject* object = target->GetComponent<InteractableObject>()) object->Interact();
}

// With no enemy in range the event has no effect; without a bullet prefab the muzzle flash still
// plays.
void PlayerController::SpawnPistolBullet() {
  GameObject* enemy = enemyTarget.get();
  if (!enemy) return;
  render::ParticleSystem* flare = pistolMuzzleFlare.get();
  if (flare) flare->Play();
  if (!pistolBullet) return;
  // Without a muzzle flare the bullet starts at the player's own position.
  const vec3 muzzle = flare ? flare->transform().position() : transform().position();
  GameObject& bullet = scene().Instantiate(*pistolBullet, muzzle, quat(1, 0, 0, 0));
  const vec3 enemyPosition = enemy->transform().position();
  // Raises the aim by the muzzle's height: with the muzzle at y 1.2 and the enemy's origin at 0,
  // the aim is at 1.2 and the bullet flies level instead of into the ground.
  bullet.transform().LookAt(vec3(enemyPosition.x, enemyPosition.y + muzzle.y, enemyPosition.z));
  // A killing shot pushes the body away from the player.
  if (Bullet* shot = bullet.GetComponent<Bullet>()) shot->ownerPosition = gameObject();
}

void PlayerController::StopShooting() {
  if (enemyTarget) {
    Shoot();
  } else {
    StopShootingNow();
  }
}

void PlayerController::Shoot() {
  // Work takes precedence. If no cycle is running, isShooting stays false and Update tries again
  // each frame while the player stands and an enemy is in range.
  if (isInteracting) return;
  GetTool(ObjectType::ZOMBIE);
  if (GameObject* enemy = enemyTarget.get()) transform().LookAt(enemy->transform().position());
  isShooting = true;
  if (PlayerAnimationController* a = animatorController.get()) a->Shoot(true);
}

// Hides all tools before showing the fitting one, so a change of activity leaves no second tool in
// the hand. The enum value is the index: TREE, value 2, shows tools[2]. An index past the end
// shows nothing, yet the hands still count as full until the countdown ends.
void PlayerController::GetTool(ObjectType _objectType) {
  for (const Ref<GameObject>& tool : tools) {
    if (GameObject* t = tool.get()) t->SetActive(false);
  }
  // Each call restarts the countdown: with 2 s set, a tool taken at 5 s is put away at about 7 s
  // unless GetTool runs again before then.
  timeToEmptyHands = emptyHandsInSeconds;
  const auto index = static_cast<size_t>(_objectType);
  if (index < tools.size()) {
    if (GameObject* t = tools[index].get()) t->SetActive(true);
  }
  isEmptyHands = false;
}

void PlayerController::EmptyHands() {
  for (const Ref<GameObject>& tool : tools) {
    if (GameObject* t = tool.get()) t->SetActive(false);
  }
  isEmptyHands = true;
}

void PlayerController::CheckForEnemies() {
  // Starting from none each frame means an enemy that has left the range is not kept as the
  // target.
  enemyTarget.Reset();
  const vec3 here = transform().position();
  PhysicsWorld::Get(scene()).OverlapSphere(here, weaponRange, enemyMask, enemyHits_);
  float best = kEnemySearchStartDistance;
  for (Collider* hit : enemyHits_) {
    const float distance = glm::distance(hit->transform().position(), here);
    // Hits at 5, 3 and 4 m make the first the target, then the second, and pass over the third.
    // ShowCanvas runs for each hit that is nearest so far, here the first two, so the order of
    // hits affects which zombies get the call.
    if (distance < best) {
      enemyTarget = hit->gameObject();
      // The collider may sit on a child of the zombie, so the search also goes up through the
      // parents.
      if (ZombieMovement* zombie = hit->gameObject().GetComponentInParent<ZombieMovement>()) zombie->ShowCanvas();
      best = distance;
    }
  }
}

void PlayerController::Dead() {
  // With the trigger off, a dead player picks up no loot and opens no chests.
  if (Collider* trigger = triggerColider.get()) trigger->SetEnabled(false);
  if (WaveController* waves = GameData::Get().waveController.get()) waves->PlayerDied();
  if (PlayerMovement* movement = GetComponent<PlayerMovement>()) movement->SetEnabled(false);
  if (PlayerAnimationController* a = animatorController.get()) a->Dead();
  // Stops Update, and with it the enemy search and the start of new shots.
  SetEnabled(false);
}

// Takes the player's own height for the point, so the character turns without tilting up or down.
void PlayerController::FaceFlat(vec3 point) {
  const vec3 here = transform().position();
  transform().LookAt(vec3(point.x, here.y, point.z));
}

}  // namespace eh::game
