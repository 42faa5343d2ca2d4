/*
 * Runs a zombie as two loops over shared state. Fixed steps ask for paths, whose results replace
 * `path` and reset `currentWaypoint`; frame updates walk along it unless `isAttacking` is set.
 * Contacts switch the target and set that flag, while damage goes through GetDamage, which shows
 * the bar, flashes the meshes and calls Die when health runs out. Die sets `dead_` first, and
 * damage, freezing, blows and the making of a bar check it. Awake has to come before the rest,
 * since it fetches the components and records the health, colours and playback speed used later.
 */
#include "game/defence/zombie_movement.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/nav/path_requester.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/tween/property_tween.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/defence/campfire.h"
#include "game/defence/campfire.h"
#include "game/defence/flame.h"
#include "game/defence/rag_doll.h"
#include "game/defence/wave_controller.h"
#include "game/defence/zombie_canvas.h"
#include "game/gathering/loot_throw.h"
#include "game/player/player_controller.h"

namespace eh::game {
namespace {
constexpr int kLiveLayer = 11;
constexpr int kFrozenLayer = 22;
constexpr int kFlameLayer = 23;

constexpr float kFreezeSeconds = 4;        // [s] after the last freeze
constexpr float kFlameTickSeconds = 0.1f;  // [s] at most one flame tick this often
constexpr float kBlowReach = 2;            // [m] a blow at the player lands only closer than this
constexpr float kDeathPush = 200;          // [N s] per unit of the killing hit's power
constexpr float kRemoveAfterDeath = 1;     // [s] the rag doll lies this long
constexpr float kSameFacing = 0.99996f;    // cos 0.5 degree

// The hit flash: white at once, held, then back.
constexpr vec4 kFlashColor{1, 1, 1, 1};
constexpr float kFlashHold = 0.05f;  // [s]
constexpr float kFlashBack = 0.15f;  // [s]

// A coin's jump out of the body.
constexpr float kCoinJumpMinHeight = 1;    // [m]
constexpr float kCoinJumpMaxHeight = 2;    // [m]
constexpr float kCoinJumpDuration = 0.5f;  // [s]
}  // namespace

// ------------------------------------------------------------------------------ lifecycle

void ZombieMovement::Awake() {
  requester_ = GetComponent<nav::PathRequester>();
  if (!requester_) LogError("zombie '{}' has no PathRequester; it cannot find its way", gameObject().name());
  characterController = GetComponent<CharacterController>();
  animatorController = GetComponent<anim::Animator>();
  if (anim::Animator* a = animatorController.get()) {
    a->SetBool("isWalking", true);
    a->SetBool("isAttacking", false);
    // Kept before a freeze can change it. SetPlayback scales from this value and not from the
    // current one, so repeated freezes do not compound.
    authoredPlayback_ = a->speed;
  }
  health = maxHealth;
  currentSpeed = speed;
  normalColors.clear();
  for (const Ref<render::MeshRenderer>& ref : meshes) {
    // A list is added even for a missing mesh, so that normalColors[k] keeps belonging to
    // meshes[k] when Flash indexes both.
    std::vector<vec4>& colors = normalColors.emplace_back();
    if (const render::MeshRenderer* mesh = ref.get()) {
      for (const render::Material& m : mesh->materials) colors.push_back(vec4(vec3(m.color), 1));
    }
  }
}

void ZombieMovement::Start() { RequestPath(); }

void ZombieMovement::FixedUpdate() { RequestPath(); }

void ZombieMovement::RequestPath() {
  nav::PathRequester* requester = requester_.get();
  const GameObject* target = targetPosition.get();
  if (!requester || !target) return;
  // The callback captures a bare `this`, so it must not run once the component is gone; OnDisable
  // unregisters the requester.
  requester->Request(transform().position(), target->transform().position(),
                     [this](nav::PathResult result) { OnPathComplete(std::move(result)); });
}

void ZombieMovement::OnPathComplete(nav::PathResult _path) {
  if (!_path || _path->error) return;  // the old path stays in force
  path = std::move(_path);
  // The old index counted along the old path, so the walk starts from the new path's first
  // waypoint.
  currentWaypoint = 0;
}

void ZombieMovement::Update() {
  // An empty path has to stop here, because the clamp below would turn a size of 0 into index -1.
  if (!path || isAttacking || path->waypoints.empty()) return;
  const std::vector<vec3>& waypoints = path->waypoints;
  const vec3 here = transform().position();
  reachedEndOfPath = false;
  currentWaypoint = std::min(currentWaypoint, static_cast<int32_t>(waypoints.size()) - 1);
  float distance = 0;
  // Skips all waypoints already within reach in one frame. With waypoints 0.2 m, 0.5 m and 2 m
  // away and a reach of 0.6 m, it ends on the third. The index only grows and the last waypoint
  // breaks out, so the loop ends.
  for (;;) {
    distance = glm::distance(here, waypoints[static_cast<size_t>(currentWaypoint)]);
    if (distance >= nextWaypointDistance) break;
    if (currentWaypoint + 1 < static_cast<int32_t>(waypoints.size())) {
      ++currentWaypoint;
      continue;
    }
    // Set only with distance below nextWaypointDistance, so the root below takes a ratio under 1:
    // at 0.15 m of 0.6 m the factor is sqrt(0.25) = 0.5, half the speed.
    reachedEndOfPath = true;
    break;
  }
  // Slowing down on arrival.
  const float factor = reachedEndOfPath ? std::sqrt(distance / nextWaypointDistance) : 1.0f;
  const vec3 direction = Normalized(waypoints[static_cast<size_t>(currentWaypoint)] - here);
  if (CharacterController* controller = characterController.get()) {
    controller->SimpleMove(direction * (currentSpeed * factor));
  }
  // Upright: the navmesh lies a voxel above the ground, and a waypoint close by would tilt the
  // body. Facing changes only at a corner or on arrival (by more than half a degree): the rest
  // of the walk leaves the body as it is.
  const vec3 heading = Normalized(vec3(direction.x, 0, direction.z));
  // `facing_` starts as the zero vector, whose dot product with a heading is 0, so the first real
  // heading turns the body. A zero heading gives no direction to look in and is skipped.
  if (heading != vec3(0) && glm::dot(heading, facing_) < kSameFacing) {
    facing_ = heading;
    transform().SetRotation(LookRotation(heading));
  }
}

void ZombieMovement::OnDisable() {
  if (nav::PathRequester* requester = requester_.get()) requester->Unregister();
}

void ZombieMovement::OnDestroy() {
  // A hidden bar does not look for its zombie, so it goes with it.
  if (ZombieCanvas* bar = canvas.get()) scene().Destroy(bar->gameObject());
}

// ------------------------------------------------------------------------------- contacts

void ZombieMovement::OnTriggerEnter(Collider& other) { ContactBegins(other); }

void ZombieMovement::OnTriggerExit(Collider& other) { ContactEnds(other); }

void ZombieMovement::ContactBegins(Collider& other) {
  GameObject& met = other.gameObject();
  if (!met.CompareTag("Campfire") && !met.CompareTag("Player")) return;
  // Has to be saved before the next line overwrites it; ContactEnds puts it back.
  oldTarget = targetPosition;
  targetPosition = met;
  const vec3 here = transform().position();
  const vec3 there = met.transform().position();
  // With both positions practically equal there is no direction to face, so the rotation is left
  // alone.
  if (glm::distance(here, there) > kEpsilon) transform().LookAt(there);
  if (anim::Animator* a = animatorController.get()) {
    a->SetBool("isWalking", false);
    a->SetBool("isAttacking", true);
  }
  isWalking = false;
  isAttacking = true;
}

void ZombieMovement::ContactEnds(Collider& other) {
  // Only the player's departure ends an attack here. Leaving the campfire's volume keeps the
  // target and the flags as they are.
  if (!other.gameObject().CompareTag("Player")) return;
  targetPosition = oldTarget;
  if (anim::Animator* a = animatorController.get()) {
    a->SetBool("isWalking", true);
    a->SetBool("isAttacking", false);
  }
  isWalking = true;
  isAttacking = false;
}

void ZombieMovement::OnTriggerStay(Collider& other) {
  GameObject& met = other.gameObject();
  // One flag serves all flames: where two overlap, the first to report deals its damage and the
  // other is ignored until the flag clears.
  if (met.layer() != kFlameLayer || isFlameDamageAlreadyTaken) return;
  const Flame* flame = met.GetComponent<Flame>();
  if (!flame) return;
  isFlameDamageAlreadyTaken = true;
  GetDamage(flame->damage, 0, other.transform().position(), true);
  // The hit may have killed the zombie, and Die disables this component, so the timer is started
  // only if the component is still active.
  if (isActiveAndEnabled()) StartRoutine(TurnOffFlameDamage());
}

Routine ZombieMovement::TurnOffFlameDamage() {
  co_await Wait(kFlameTickSeconds);
  isFlameDamageAlreadyTaken = false;
}

bool ZombieMovement::OnAnimationEvent(std::string_view function) {
  if (function == "AttackTarget") {
    AttackTarget();
  } else if (function == "StopAttack") {
    StopAttack();
  } else {
    return false;
  }
  return true;
}

void ZombieMovement::AttackTarget() {
  GameObject* target = targetPosition.get();
  if (!target || dead_) return;
  // The campfire is hit without a distance check. The player must be within kBlowReach at the
  // moment of the clip's event, so stepping back during the swing avoids the blow.
  if (Campfire* campfire = target->GetComponent<Campfire>()) {
    campfire->Damage(damage, &gameObject());
    return;
  }
  // The target may sit below the object that carries the controller, so the search goes upwards
  // from it.
  PlayerController* player = target->GetComponentInParent<PlayerController>();
  if (player && glm::distance(transform().position(), target->transform().position()) < kBlowReach) {
    player->GetDamage(damage);
  }
}

// --------------------------------------------------------------------------------- damage

void ZombieMovement::GetDamage(float _damage, float _power, vec3 _ownerPosition, bool _isFire) {
  if (dead_) return;
  // Comes before the health drops: a bar made here is first set to the old health, then moved to
  // the new value by the UpdateHealth below.
  ShowCanvas();
  health -= _damage;
  Flash();
  if (ZombieCanvas* bar = canvas.get()) bar->UpdateHealth(health / maxHealth);
  if (health <= 0) {
    Die(_power, _ownerPosition);
    return;
  }
  // A killing hit has returned above; its sound comes from Die, which puts deadSound into this
  // same source.
  if (!_isFire && PlayerData::Get().sound) {
    if (audio::AudioSource* source = audioSource.get()) source->Play();
  }
}

// Starts one colour sequence per material, lasting 0.05 + 0.15 = 0.2 s. The way back ends on the
// colour stored by Awake, because the current one may still be white from an earlier hit. Finished
// sequences are dropped first so the list does not grow with every hit, while running ones stay
// listed for Die to kill.
void ZombieMovement::Flash() {
  std::erase_if(flashes_, [](const tween::Sequence& s) { return !s.IsActive(); });
  for (size_t k = 0; k < meshes.size() && k < normalColors.size(); ++k) {
    render::MeshRenderer* mesh = meshes[k].get();
    if (!mesh) continue;
    for (size_t i = 0; i < normalColors[k].size(); ++i) {
      // `i` is captured by value because the tweens go on using these accessors after the loop has
      // ended.
      auto get = [i](render::MeshRenderer& m) { return m.MaterialFor(i).color; };
      auto set = [i](render::MeshRenderer& m, vec4 c) { m.material(i).color = c; };
      flashes_.push_back(tween::Sequence(*mesh)
                             .Append(tween::To(*mesh, get, set, kFlashColor, 0))
                             .Append(tween::To(*mesh, get, set, kFlashColor, kFlashHold))
                             .Append(tween::To(*mesh, get, set, normalColors[k][i], kFlashBack)));
    }
  }
}

void ZombieMovement::Freeze() {
  if (dead_) return;
  gameObject().SetLayer(kFrozenLayer);
  if (render::ParticleSystem* frost = freezeParticle.get()) {
    frost->gameObject().SetActive(true);
    frost->Play();
  }
  currentSpeed = freezeSpeed;
  SetPlayback(freezeSpeed);
  if (PlayerData::Get().sound) {
    if (audio::AudioSource* source = freezeAudioSource.get()) source->Play();
  }
  // The earlier timer is stopped so that it cannot end the new freeze too soon: frozen at 0 s and
  // again at 3 s, the zombie thaws at 7 s, not at 4 s.
  StopRoutine(unfreeze_);
  unfreeze_ = StartRoutine(UnFreeze());
}

Routine ZombieMovement::UnFreeze() {
  co_await Wait(kFreezeSeconds);
  gameObject().SetLayer(kLiveLayer);
  currentSpeed = speed;
  SetPlayback(speed);
}

// The walk plays at the pace of the walking: the authored playback at full speed, slower in
// proportion while frozen.
void ZombieMovement::SetPlayback(float walkingSpeed) {
  // With speed 2, freezeSpeed 1 and an authored playback of 1, this gives 1 * 1 / 2 = 0.5. The
  // divisor is the reason `speed` must stay above 0. The value applies to the whole animator, so
  // the attack clip slows down with the walk.
  if (anim::Animator* a = animatorController.get()) a->speed = authoredPlayback_ * walkingSpeed / speed;
}

void ZombieMovement::ShowCanvas() {
  ZombieCanvas* bar = canvas.get();
  if (!bar) {
    if (!zombieCanvasPrefab || dead_) return;
    GameObject& made = scene().Instantiate(*zombieCanvasPrefab, transform().position(), quat(1, 0, 0, 0));
    bar = made.GetComponent<ZombieCanvas>();
    if (!bar) {
      LogError("zombie '{}': its zombieCanvasPrefab '{}' has no ZombieCanvas", gameObject().name(),
               zombieCanvasPrefab->name());
      scene().Destroy(made);
      return;
    }
    canvas = bar;
    // The link must be in place before the bar's first LateUpdate, which destroys a bar that has
    // no zombie.
    bar->zombie = this;
    bar->UpdateHealth(health / maxHealth);
  }
  bar->gameObject().SetActive(true);
  // Needed for a new bar as well: its hideInSeconds starts at 0, so the count would already be
  // used up.
  bar->Refresh();
}

void ZombieMovement::HideCanvas() {
  // A wounded zombie's bar is left to its own countdown.
  if (ZombieCanvas* bar = canvas.get(); bar && (health == 0 || health == maxHealth)) {
    bar->gameObject().SetActive(false);
  }
}

// ---------------------------------------------------------------------------------- death

void ZombieMovement::Die(float _power, vec3 _ownerPosition) {
  // Set before anything else, so that a hit or freeze arriving during the steps below is refused
  // and the death is counted and paid out once.
  dead_ = true;
  if (audio::AudioSource* source = audioSource.get()) {
    source->clip = deadSound;
    if (PlayerData::Get().sound) source->Play();
  }
  if (render::ParticleSystem* frost = freezeParticle.get()) frost->gameObject().SetActive(false);
  if (WaveController* waves = waveController.get()) waves->ZombieDied();
  if (CharacterController* controller = characterController.get()) controller->SetEnabled(false);
  RagDoll(_power, _ownerPosition);
  // An animator left on would keep posing the bones against the physics that now moves them.
  if (anim::Animator* a = animatorController.get()) a->SetEnabled(false);
  if (ZombieCanvas* bar = canvas.get()) scene().Destroy(bar->gameObject());
  // Ends the walking and path requests; OnDisable also unregisters the requester.
  SetEnabled(false);
  // A flash still running would write its colours over the dead material assigned below, so the
  // sequences are killed first.
  for (tween::Sequence& flash : flashes_) flash.Kill();
  flashes_.clear();
  for (const Ref<render::MeshRenderer>& ref : meshes) {
    if (render::MeshRenderer* mesh = ref.get()) {
      for (render::Material& m : mesh->materials) m = deadMaterial;
      if (mesh->materials.empty()) mesh->materials.push_back(deadMaterial);
    }
  }
  for (int32_t i = 0; i < coinsAmount; ++i) SpawnCoin();
  // The body stays in the scene until this delay is over, so searches leave it out by asking
  // isDead().
  scene().Destroy(gameObject(), kRemoveAfterDeath);
}

void ZombieMovement::RagDoll(float _power, vec3 _ownerPosition) {
  ReleaseRagDoll(bodyParts);
  Rigidbody* first = bodyParts.empty() ? nullptr : bodyParts.front().get();
  if (!first) return;
  // The push points from the attacker to the zombie: with the zombie at (3, 0, 0), the owner at
  // the origin and power 2, the impulse is (400, 0, 0). A hit from the zombie's own position has
  // no direction and adds no push.
  const vec3 away = Normalized(transform().position() - _ownerPosition);
  if (away != vec3(0)) first->AddForce(away * (kDeathPush * _power), ForceMode::Impulse);
}

void ZombieMovement::SpawnCoin() {
  const GameData& registry = GameData::Get();
  const Prefab* coin = registry.lootResourcePrefabs.empty() ? nullptr : registry.lootResourcePrefabs[0].get();
  if (!coin) {
    LogError("zombie '{}' drops gold, but GameData lists no gold loot template (lootResourcePrefabs[0])",
             gameObject().name());
    return;
  }
  const vec3 from = transform().position();
  const vec3 to = RandomLandingPoint(random(), from);
  // Each coin draws its own landing point and jump height, so several leaving the same spot spread
  // out.
  ThrowOut(scene(), *coin, from, to, random().Range(kCoinJumpMinHeight, kCoinJumpMaxHeight), kCoinJumpDuration);
}

}  // namespace eh::game
