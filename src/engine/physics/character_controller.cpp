/*
 * Turns a wanted motion into the part of it that the solids allow. Move brings the capsule up to
 * date, gathers the solids near its path and lets Slide find the offset, then writes the new place
 * to the transform, the proxy and the grid together. SimpleMove adds the fall speed built up so
 * far and relies on the grounded state that Move leaves behind.
 */
#include "engine/physics/character_controller.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/mover.h"
#include "engine/physics/world_state.h"

namespace eh {

CharacterController::CharacterController() : Collider(ColliderShape::Capsule) { controller_ = true; }

void CharacterController::SetSlopeLimit(float degrees) {
  // Written as a negated range test so that NaN is refused as well.
  if (!(degrees >= 0 && degrees <= 90)) {
    LogError("character controller on '{}': slope limit {} is outside 0..90 degrees; kept {}", gameObject().name(),
             degrees, slopeLimit_);
    return;
  }
  slopeLimit_ = degrees;
}

uint8_t CharacterController::Move(vec3 motion) {
  physics::WorldState* w = world();
  if (!w) return kCollidedNone;
  if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
    LogError("character controller on '{}': move ({}, {}, {}) is not a distance; it stays", gameObject().name(),
             motion.x, motion.y, motion.z);
    return kCollidedNone;
  }
  w->ResolveAttachments();
  const int32_t self = physics::WorldState::ProxyIndex(*this);
  w->RefreshProxy(self);
  physics::Proxy& me = w->proxies[static_cast<size_t>(self)];

  // Everything solid near the path, except what moves with this controller.
  const physics::Aabb start = me.shape.Bounds();
  const physics::Aabb region = physics::Aabb::Union(start, start.Translated(motion)).Expanded(0.01f);
  const int layer = gameObject().layer();
  // This list belongs to the world and is refilled by each move; its pointers lead into the
  // proxies and hold only while that array stays put.
  w->obstacles.clear();
  w->grid.Query(region, [&](int32_t id) {
    const physics::Proxy& q = w->proxies[static_cast<size_t>(id)];
    if (q.trigger || q.controller == self) return;
    if (!w->layers.Collide(layer, q.object->layer())) return;
    w->obstacles.push_back(&q.shape);
  });

  w->moverShapes.assign(1, me.shape);
  physics::SlideOptions options;
  options.walkableCos = std::cos(glm::radians(slopeLimit_));
  options.sidewaysOffSteep = true;
  const physics::SlideResult r = physics::Slide(w->moverShapes, w->obstacles, motion, options);

  Transform& t = transform();
  t.SetPosition(t.position() + r.offset);
  me.shape = w->moverShapes[0];
  w->grid.Move(self, me.shape.Bounds());
  (void)t.localToWorldMatrix();  // a clean transform hears of every later move
  // The shape stored above already matches this version of the transform.
  me.version = t.version();
  me.bulletPoseDirty = true;

  flags_ = r.flags;
  grounded_ = (r.flags & kCollidedBelow) != 0;
  const float dt = time().deltaTime;
  velocity_ = dt > 0 ? r.offset / dt : vec3(0);
  return flags_;
}

bool CharacterController::SimpleMove(vec3 speed) {
  physics::WorldState* w = world();
  const float dt = time().deltaTime;
  if (!w || !(dt > 0)) return grounded_;
  if (grounded_) fallVelocity_ = vec3(0);
  // Gravity is added even on the ground: with -10 m/s² and a 0.02 s frame the capsule is pressed
  // down 0.004 m, which lets Move find the floor again.
  fallVelocity_ += w->gravity * dt;
  Move(vec3(speed.x, 0, speed.z) * dt + fallVelocity_ * dt);
  if (grounded_) fallVelocity_ = vec3(0);
  return grounded_;
}

}  // namespace eh
