/*
 * Runs a projectile from activation to removal: OnEnable finds its parts, Start sends it off, and
 * a contact or the end of a rocket's arc finishes it. Exploud and End can be reached from several
 * of these events, even within one frame, so `exploded_` and `ended_` let only the first one
 * count.
 */
#include "game/defence/bullet.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/tween/property_tween.h"
#include "game/core/haptic_pulse.h"
#include "game/core/player_data.h"
#include "game/defence/zombie_movement.h"
#include "game/defence/zombie_search.h"

namespace eh::game {
namespace {
constexpr float kLifetime = 2;    // [s] after it first became active
constexpr float kJumpHeight = 1;  // [m] of the rocket's arc over the straight line
constexpr float kJumpSpeed = 10;  // [m/s] along the straight line to the landing point
constexpr int kJumps = 1;

// Gone once the last particle of its last cycle has lived out and its sound has played.
void RemoveWhenDone(Scene& scene, GameObject& effect, bool sound) {
  // The longest part decides: particles with a duration of 1 s and a lifetime of up to 0.5 s need
  // 1.5 s, but a 2 s clip keeps the effect for 2 s. With sound off, clips do not count.
  float lifetime = 0;
  for (const render::ParticleSystem* p : effect.GetComponentsInChildren<render::ParticleSystem>(true)) {
    // One cycle of a looping effect (the level rules refuse one): it must not stay for ever.
    lifetime = std::max(lifetime, p->duration + p->startLifetime.y);
  }
  for (audio::AudioSource* source : effect.GetComponentsInChildren<audio::AudioSource>(true)) {
    source->SetEnabled(sound);
    if (!sound) continue;
    if (!source->isPlaying()) source->Play();
    if (source->clip) lifetime = std::max(lifetime, static_cast<float>(source->clip->length()));
  }
  scene.Destroy(effect, lifetime);
}
}  // namespace

// ------------------------------------------------------------------------------ lifecycle

void Bullet::OnEnable() {
  if (!rb) rb = GetComponent<Rigidbody>();
  audioSource = GetComponent<audio::AudioSource>();
  if (audio::AudioSource* source = audioSource.get()) {
    const bool sound = PlayerData::Get().sound;
    source->SetEnabled(sound);
    if (sound && !source->isPlaying()) source->Play();
  }
  if (vibro) HapticPulse(engine(), haptics::HapticPreset::LightImpact);
}

void Bullet::Start() {
  spawnedAt_ = transform().position();
  if (Rigidbody* body = rb.get()) body->SetVelocity(transform().forward() * speed);
  // This removal goes through neither End nor Exploud, so a projectile that runs out of time
  // vanishes without an explosion.
  scene().Destroy(gameObject(), kLifetime);
}

// ------------------------------------------------------------------------------- contacts

void Bullet::OnTriggerEnter(Collider& other) {
  if (ended_) return;
  GameObject& met = other.gameObject();
  // The tag is read from the collider's own object, while the component may sit on a parent. A
  // tagged object without one counts as any other obstacle.
  ZombieMovement* zombie = met.CompareTag("Zombie") ? met.GetComponentInParent<ZombieMovement>() : nullptr;
  if (zombie) {
    switch (turretType) {
      case TurretType::GUN:
      case TurretType::MACHINEGUN:
      case TurretType::SNIPER:
        zombie->GetDamage(damage, power, OwnerPoint(), false);
        break;
      case TurretType::FREEZER:
        zombie->GetDamage(damage, power, OwnerPoint(), false);
        zombie->Freeze();
        break;
      case TurretType::ROCKET:
        // Exploud already calls End, which makes the End after the switch a no-op for a rocket.
        Exploud();
        break;
      case TurretType::FLAME:
        break;
    }
  }
  End();
}

// A rocket that hits something solid explodes there, once.
void Bullet::OnCollisionEnter(Collision&) {
  // Other kinds ignore solid contacts and fly on until a trigger contact or their time limit.
  if (turretType == TurretType::ROCKET) Exploud();
}

// ----------------------------------------------------------------------------- operations

void Bullet::MultiplyDamage(float _multiplier) { damage *= _multiplier; }

// Needs the body that OnEnable looks up. A target 12 m away gives a flight of 1.2 s; its position
// is copied here, so later moves do not bend the arc.
void Bullet::Launch(const GameObject& _target) {
  Rigidbody* body = rb.get();
  if (!body) return;
  const vec3 landing = _target.transform().position();
  const float duration = glm::distance(transform().position(), landing) / kJumpSpeed;
  // The callback holds a reference and not `this`, because the rocket may be gone before the arc
  // completes.
  const Ref<Bullet> self(this);
  tween::Jump(
      *body, [](Rigidbody& b) { return b.position(); }, [](Rigidbody& b, vec3 p) { b.MovePosition(p); }, landing,
      kJumpHeight, kJumps, duration)
      .SetEase(tween::Ease::Linear)
      .OnComplete([self] {
        if (Bullet* rocket = self.get()) rocket->Exploud();
      });
}

void Bullet::Exploud() {
  if (exploded_ || ended_) return;
  exploded_ = true;
  const vec3 at = transform().position();
  if (exploison) {
    GameObject& effect = scene().Instantiate(*exploison, at, quat(1, 0, 0, 0));
    RemoveWhenDone(scene(), effect, PlayerData::Get().sound);
  }
  ZombiesInSphere(scene(), at, range, enemyMask, blasted_, blastHits_);
  // The bodies already fallen in the blast, and below those it fells.
  blastBodies_.clear();
  // One body can own several colliders and also be listed as a bone, so duplicates are dropped to
  // push it only once. Kinematic bodies are left out.
  auto push = [this](Rigidbody* body) {
    if (body && !body->isKinematic() &&
        std::find(blastBodies_.begin(), blastBodies_.end(), body) == blastBodies_.end()) {
      blastBodies_.push_back(body);
    }
  };
  for (Collider* hit : blastHits_) push(hit->attachedRigidbody());
  for (ZombieMovement* zombie : blasted_) {
    zombie->GetDamage(damage, power, at, false);
    // Checked after GetDamage, so a zombie killed by this very blast has its bones pushed along
    // with the bodies that had already fallen.
    if (!zombie->isDead()) continue;
    for (const Ref<Rigidbody>& bone : zombie->bodyParts) push(bone.get());
  }
  if (explosionForce > 0) {
    for (Rigidbody* body : blastBodies_) body->AddExplosionForce(explosionForce, at, range, 0, ForceMode::Impulse);
  }
  End();
}

// Gives where the owner stands at the moment of the hit, not where it stood when it fired.
vec3 Bullet::OwnerPoint() const {
  if (const GameObject* owner = ownerPosition.get()) return owner->transform().position();
  return spawnedAt_;
}

void Bullet::End() {
  if (ended_) return;
  // Set before Destroy, since the object can still receive contacts until the frame ends.
  ended_ = true;
  scene().Destroy(gameObject());
}

}  // namespace eh::game
