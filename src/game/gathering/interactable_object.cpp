#include "game/gathering/interactable_object.h"

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "game/gathering/loot_throw.h"
#include "game/player/player_controller.h"

namespace eh::game {
namespace {
// The shake of a hit.
constexpr float kShakeDuration = 0.2f;  // [s]
constexpr float kShakeStrength = 0.3f;  // [scale units]
constexpr int kShakeVibrato = 1;
constexpr float kShakeRandomness = 90;  // [degrees]

// The blast that knocks a debris group off: from inside the object, above its foot.
constexpr float kBlastForce = 50;     // [N] at the centre, over one fixed step
constexpr float kBlastHeight = 1.5f;  // [m] above the object's position
constexpr float kBlastRadius = 5;     // [m] nothing beyond it is pushed

// The loot's jump out onto the ground.
constexpr float kItemJumpHeight = 4;    // [m]
constexpr float kItemJumpDuration = 1;  // [s]

// The spent broken model's layer, and how long it stays after the last hit.
constexpr int kSpentDebrisLayer = 6;
constexpr float kSpentDebrisLifetime = 1;  // [s]

// Growing back in: at once to a tenth of its size, a little over it, then settling.
constexpr float kRegrowStartScale = 0.1f;
constexpr float kRegrowOverScale = 1.25f;
constexpr float kRegrowOverDuration = 0.15f;    // [s]
constexpr float kRegrowSettleDuration = 0.05f;  // [s]
}  // namespace

void InteractableObject::Awake() {
  restScale_ = transform().localScale();
  Recover(true);
}

void InteractableObject::FixedUpdate() {
  if (!isRecovering) return;
  timeToRecover -= time().deltaTime;
  if (CountdownOver(timeToRecover)) Recover(false);
}

void InteractableObject::Hit() {
  // A spent object takes no hits: the player drops it from its targets the moment it is spent.
  if (health <= 0) return;
  if (health == maxHealth) {
    if (GameObject* model = full.get()) model->SetActive(false);
    if (piecesPrefab) pieces = scene().Instantiate(*piecesPrefab, &transform());
  }
  health -= 1;
  if (render::ParticleSystem* effect = particles.get()) effect->Play();
  // A blow during the regrowth pop or the last shake would shake around a passing scale and
  // leave the object stuck at it; both end at the object's own size first.
  recoverPop_.Complete();
  shake_.Complete();
  shake_ = tween::ShakeScale(transform(), kShakeDuration, kShakeStrength, kShakeVibrato, kShakeRandomness, true,
                             tween::ShakeRandomness::Full);
  SpawnItem();

  if (GameObject* broken = pieces.get()) {
    const auto group = static_cast<size_t>(maxHealth - health - 1);
    if (group < broken->transform().childCount()) Explosion(broken->transform().GetChild(group).gameObject());
  }
  if (health == 0) Destroyed();
}

void InteractableObject::Explosion(GameObject& _pieceGroup) {
  const vec3 centre = transform().position() + kUp * kBlastHeight;
  for (Transform* piece : _pieceGroup.transform().children()) {
    Rigidbody* body = piece->gameObject().GetComponent<Rigidbody>();
    if (!body) continue;
    body->SetKinematic(false);
    body->AddExplosionForce(kBlastForce, centre, kBlastRadius, 0, ForceMode::Force);
  }
}

void InteractableObject::SpawnItem() {
  if (!itemPrefab) return;
  const vec3 from = transform().position();
  ThrowOut(scene(), *itemPrefab, from, RandomLandingPoint(random(), from), kItemJumpHeight, kItemJumpDuration);
}

void InteractableObject::Destroyed() {
  if (GameObject* broken = pieces.get()) {
    broken->SetLayer(kSpentDebrisLayer);
    scene().Destroy(*broken, kSpentDebrisLifetime);
  }
  if (Collider* volume = triggerCollider.get()) volume->SetEnabled(false);
  isRecovering = true;
  if (PlayerController* player = playerController.get()) player->RemoveTarget(Ref<GameObject>(gameObject()));
}

void InteractableObject::Recover(bool _isAwake) {
  isRecovering = false;
  timeToRecover = recoveryTime;
  if (GameObject* model = full.get()) model->SetActive(true);
  if (Collider* volume = triggerCollider.get()) volume->SetEnabled(true);
  health = maxHealth;
  if (_isAwake) return;
  // Relative to the size the level gave the object, so a large tree grows back large.
  Transform& t = transform();
  recoverPop_ = tween::Sequence(gameObject())
                    .Append(tween::Scale(t, restScale_ * kRegrowStartScale, 0))
                    .Append(tween::Scale(t, restScale_ * kRegrowOverScale, kRegrowOverDuration))
                    .Append(tween::Scale(t, restScale_, kRegrowSettleDuration));
}

}  // namespace eh::game
