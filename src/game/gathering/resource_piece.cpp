/*
 * Polls the body each fixed step; once it is no longer kinematic, the shrink and the delayed
 * destruction start together.
 */
#include "game/gathering/resource_piece.h"

#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/transform_tweens.h"

namespace eh::game {
namespace {
constexpr float kShrinkDuration = 2;  // [s] from let go to gone
}  // namespace

void ResourcePiece::Awake() { rb = GetComponent<Rigidbody>(); }

void ResourcePiece::FixedUpdate() {
  const Rigidbody* body = rb.get();
  // isDie keeps later steps from starting both again; a piece without a body stays.
  if (!body || body->isKinematic() || isDie) return;
  isDie = true;
  tween::Scale(transform(), 0, kShrinkDuration);
  scene().Destroy(gameObject(), kShrinkDuration);
}

}  // namespace eh::game
