#include "game/defence/turret.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/particle_system.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/player_data.h"
#include "game/defence/bullet.h"
#include "game/defence/flame.h"
#include "game/defence/zombie_movement.h"

namespace eh::game {
namespace {
constexpr float kSearchStartDistance = 100;  // [m] nothing farther is ever chosen
constexpr float kBarrelTurn = 90;            // [degrees] a shot's spin of the barrel
constexpr float kBarrelTurnDuration = 0.1f;  // [s]
constexpr float kAreaGrowDuration = 2;       // [s] the ring of a turret just upgraded grows to its range
constexpr float kFlameLength = 7;            // the burning flame, times its collider's own length
constexpr float kFlameChange = 0.2f;         // [s] the flame grows and shrinks this fast
}  // namespace

// ------------------------------------------------------------------------------ lifecycle

void Turret::Awake() {
  isReady = true;
  shootsAmount = 0;
  enemyMask = turretType == TurretType::FREEZER ? notFreezedEnemiesMask : allEnemiesMask;
  if (turretType == TurretType::FLAME) {
    if (Flame* f = flame.get()) f->damage = damageMultiplier;
  }
}

void Turret::FixedUpdate() {
  GameObject* target = enemyTarget.get();
  if (!target) {
    CheckForEnemies();
    if (turretType == TurretType::FLAME) StopFlame();
    return;
  }
  if (!TargetHeld(*target)) {
    DropTarget();
    return;
  }
  if (!isReady) return;
  if (turretType == TurretType::FLAME) {
    if (!isFlameStarted) StartFlame();
  } else {
    Shoot();
  }
}

void Turret::Update() {
  GameObject* target = enemyTarget.get();
  GameObject* turning = tower.get();
  if (!target || !turning) return;
  vec3 toTarget = target->transform().position() - transform().position();
  toTarget -= kUp * glm::dot(toTarget, kUp);
  if (glm::dot(toTarget, toTarget) <= kEpsilon * kEpsilon) return;
  Transform& t = turning->transform();
  const vec3 facing = RotateTowards(t.forward(), toTarget, rotationSpeed * time().deltaTime, 0);
  t.SetRotation(LookRotation(facing));
}

// Hiding the model stops a reload under way; shown again, the turret must not wait for it.
void Turret::OnDisable() { isReady = true; }

// ------------------------------------------------------------------------- shooting area

void Turret::ShowHideShootingArea(bool _isActive) {
  if (GameObject* area = shootingArea.get()) area->SetActive(_isActive);
}

void Turret::SetShootingArea(bool _isUpdate) {
  GameObject* area = shootingArea.get();
  if (!area) return;
  const vec3 size(2 * range, 2 * range, 1);
  areaTween_.Kill();
  if (_isUpdate) {
    areaTween_ = tween::Scale(area->transform(), size, kAreaGrowDuration);
  } else {
    area->transform().SetLocalScale(size);
  }
}

// ------------------------------------------------------------------------------- firing

void Turret::CheckForEnemies() {
  const vec3 here = transform().position();
  PhysicsWorld::Get(scene()).OverlapSphere(here, range, enemyMask, hits_);
  float best = kSearchStartDistance;
  for (Collider* hit : hits_) {
    const float distance = glm::distance(here, hit->transform().position());
    if (distance >= best) continue;
    GameObject& found = hit->gameObject();
    enemyTarget = found;
    targetAnimator_ = found.GetComponentInParent<anim::Animator>();
    if (ZombieMovement* zombie = found.GetComponentInParent<ZombieMovement>()) zombie->ShowCanvas();
    best = distance;
  }
}

// A target that leaves the search's layers goes too: a freezer's target once frozen, so that
// its next bolt goes to a zombie not frozen yet.
bool Turret::TargetHeld(const GameObject& target) const {
  if (glm::distance(transform().position(), target.transform().position()) > range) return false;
  if ((enemyMask & LayerBit(target.layer())) == 0) return false;
  const anim::Animator* animator = targetAnimator_.get();
  return animator && animator->isActiveAndEnabled();
}

void Turret::DropTarget() {
  enemyTarget.Reset();
  targetAnimator_.Reset();
}

void Turret::Shoot() {
  GameObject* target = enemyTarget.get();
  if (!target) return;
  isReady = false;
  ++shootsAmount;
  render::ParticleSystem* flare = muzzleFlare.get();
  if (flare) flare->Play();
  const Transform& muzzle = flare ? flare->transform() : transform();
  if (bulletPrefab) {
    GameObject& shot = scene().Instantiate(*bulletPrefab, muzzle.position(), muzzle.rotation());
    if (turretType != TurretType::ROCKET) {
      shot.transform().LookAt(target->transform().position() + vec3(0, muzzle.position().y, 0));
    }
    if (Bullet* bullet = shot.GetComponent<Bullet>()) {
      bullet->MultiplyDamage(damageMultiplier);
      bullet->ownerPosition = gameObject();
      if (turretType == TurretType::ROCKET) bullet->Launch(*target);
    }
  }
  if (GameObject* spinning = barrel.get()) {
    tween::LocalRotate(spinning->transform(), vec3(static_cast<float>(shootsAmount) * kBarrelTurn, 0, 0),
                       kBarrelTurnDuration, tween::RotateMode::FullWay);
  }
  if (turretType == TurretType::FREEZER) DropTarget();
  StartRoutine(Reload());
}

Routine Turret::Reload() {
  co_await Wait(shootingDelay);
  isReady = true;
}

// --------------------------------------------------------------------------------- flame

void Turret::StartFlame() {
  isFlameStarted = true;
  if (render::ParticleSystem* fire = flameParticles.get()) fire->Play();
  if (audio::AudioSource* source = flameAudioSource.get(); source && PlayerData::Get().sound) {
    source->loop = true;
    source->Play();
  }
  // Snaps short, then grows.
  if (GameObject* volume = flameCollider.get()) {
    vec3 scale = volume->transform().localScale();
    scale.z = 1;
    volume->transform().SetLocalScale(scale);
  }
  ScaleFlame(kFlameLength, kFlameChange);
}

void Turret::StopFlame() {
  const bool wasBurning = isFlameStarted;
  isFlameStarted = false;
  if (render::ParticleSystem* fire = flameParticles.get()) fire->Stop();
  if (audio::AudioSource* source = flameAudioSource.get()) source->Stop();
  // Searching turrets stop their flame on every step: the shrink is issued once, when the flame
  // goes out (or is found longer than its own length), which draws the same.
  const GameObject* volume = flameCollider.get();
  if (!volume) return;
  if (wasBurning || (!flameTween_.IsActive() && volume->transform().localScale().z != 1)) {
    ScaleFlame(1, kFlameChange);
  }
}

void Turret::ScaleFlame(float to, float duration) {
  flameTween_.Kill();
  if (GameObject* volume = flameCollider.get()) flameTween_ = tween::ScaleZ(volume->transform(), to, duration);
}

}  // namespace eh::game
