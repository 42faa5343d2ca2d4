/*
 * Keeps a body's settings and velocities in the component and mirrors them into the physics world
 * while the body is there. An enabled body is either in the world or parked, which is the dormant
 * state of a kinematic body that asked for it; UpdateDormancy moves it between the two. Once the
 * world has built the body, velocities are read from Bullet, and before that from the fields here.
 * Moves write the transform first and then place the built body at the same pose, while forces go
 * straight to Bullet and need a dynamic body.
 */
#include "engine/physics/rigidbody.h"

#include <cassert>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/mover.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_state.h"

namespace eh {
namespace {

bool Finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Rigidbody::~Rigidbody() { assert(!world_ && "a body leaves the world in OnDisable"); }

void Rigidbody::OnEnable() {
  physics::WorldState& w = PhysicsWorld::Get(scene()).state();
  if (kinematic_ && dormantWhileKinematic_) {
    w.ParkBody(*this);
  } else {
    w.AddBody(*this);
  }
}

void Rigidbody::OnDisable() {
  if (parked_) {
    // The body is being switched off, so it leaves the parked state without entering the world.
    PhysicsWorld::Get(scene()).state().UnparkBody(*this, /*intoWorld=*/false);
  } else if (world_) {
    world_->RemoveBody(*this);
  }
}

void Rigidbody::UpdateDormancy() {
  if (!isActiveAndEnabled()) return;
  const bool dormant = kinematic_ && dormantWhileKinematic_;
  // Already in the wanted state, so callers may call this after any change that could matter.
  if (dormant == parked_) return;
  physics::WorldState& w = PhysicsWorld::Get(scene()).state();
  if (dormant) {
    // The body leaves the world before it is parked, so it is not held in both places.
    if (world_) world_->RemoveBody(*this);
    w.ParkBody(*this);
  } else {
    // A body leaving dormancy starts at rest; a velocity stored while it was parked is dropped
    // before it enters the world.
    velocity_ = vec3(0), angularVelocity_ = vec3(0);
    w.UnparkBody(*this, /*intoWorld=*/true);
  }
}

void Rigidbody::SetDormantWhileKinematic(bool on) {
  dormantWhileKinematic_ = on;
  UpdateDormancy();
}

bool Rigidbody::Refuse(const char* field, float value, const char* limit) const {
  // Refuse("drag", 2, "in 0..1") logs "drag 2 is not in 0..1; kept the old value".
  LogError("rigid body on '{}': {} {} is not {}; kept the old value", gameObject().name(), field, value, limit);
  return false;
}

// ----------------------------------------------------------------------------- settings

void Rigidbody::SetMass(float kg) {
  if (!(std::isfinite(kg) && kg > 0)) {
    Refuse("mass", kg, "a mass > 0");
    return;
  }
  mass_ = kg;
  if (world_) world_->BodySettingsChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
  // NaN fails both comparisons and is refused too.
  if (!(drag >= 0 && drag <= 1)) {
    Refuse("drag", drag, "in 0..1");
    return;
  }
  drag_ = drag;
  if (world_) world_->BodySettingsChanged(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!(drag >= 0 && drag <= 1)) {
    Refuse("angular drag", drag, "in 0..1");
    return;
  }
  angularDrag_ = drag;
  if (world_) world_->BodySettingsChanged(*this);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  if (world_) world_->BodySettingsChanged(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  // A built body that turns kinematic loses its stored velocities, so the old motion is not left
  // in the fields. One not built yet keeps what was set.
  if (world_ && world_->BodyBuilt(slot_) && kinematic) velocity_ = vec3(0), angularVelocity_ = vec3(0);
  kinematic_ = kinematic;
  if (world_) world_->BodySettingsChanged(*this);
  // Runs after kinematic_ has changed, because dormancy is worked out from it.
  UpdateDormancy();
}

void Rigidbody::SetConstraints(uint8_t freezeBits) {
  // Bits other than the freeze flags are dropped.
  constraints_ = freezeBits & (kFreezePosition | kFreezeRotation);
  if (world_) world_->BodySettingsChanged(*this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  if (mode == detection_) return;
  detection_ = mode;
  if (world_) world_->BodyDetectionChanged(*this);
}

// -------------------------------------------------------------------------------- state

vec3 Rigidbody::velocity() const {
  // The simulation changes the velocity of a built body, so Bullet has the current value and the
  // field only the last one set here.
  if (world_ && world_->BodyBuilt(slot_)) return world_->bullet->Velocity(slot_);
  return velocity_;
}

void Rigidbody::SetVelocity(vec3 v) {
  if (!Finite(v)) {
    LogError("rigid body on '{}': velocity ({}, {}, {}) is not finite; kept the old one", gameObject().name(), v.x, v.y,
             v.z);
    return;
  }
  // Stored even without a built body, so velocity() returns it until there is one.
  velocity_ = v;
  if (world_ && world_->BodyBuilt(slot_)) world_->bullet->SetVelocity(slot_, v);
}

vec3 Rigidbody::angularVelocity() const {
  if (world_ && world_->BodyBuilt(slot_)) return world_->bullet->AngularVelocity(slot_);
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(vec3 w) {
  if (!Finite(w)) {
    LogError("rigid body on '{}': angular velocity is not finite; kept the old one", gameObject().name());
    return;
  }
  angularVelocity_ = w;
  if (world_ && world_->BodyBuilt(slot_)) world_->bullet->SetAngularVelocity(slot_, w);
}

vec3 Rigidbody::position() const { return transform().position(); }
quat Rigidbody::rotation() const { return transform().rotation(); }

vec3 Rigidbody::worldCenterOfMass() const {
  if (world_ && world_->BodyBuilt(slot_)) return world_->bullet->CenterOfMass(slot_);
  return transform().position();
}

// A body that is parked, disabled or not built yet counts as not sleeping.
bool Rigidbody::IsSleeping() const { return world_ && world_->BodyBuilt(slot_) && !world_->bullet->Awake(slot_); }

void Rigidbody::WakeUp() {
  if (world_ && world_->BodyBuilt(slot_)) world_->bullet->Wake(slot_);
}

// ------------------------------------------------------------------------ moves, pushes

void Rigidbody::MovePosition(vec3 target) {
  physics::WorldState* w = world_;
  // A body neither in the world nor parked is disabled, and the move is ignored.
  if (!w && !parked_) return;
  if (!Finite(target)) {
    LogError("rigid body on '{}': move to ({}, {}, {}) is not a point; it stays", gameObject().name(), target.x,
             target.y, target.z);
    return;
  }
  if (!w) {
    transform().SetPosition(target);  // dormant: nothing in the world to stop it
    return;
  }
  // The order matters: attachments first, then the proxies of the body's colliders, then the
  // shapes read from them.
  w->ResolveAttachments();
  physics::BodySlot& b = w->bodies[static_cast<size_t>(slot_)];
  for (int32_t id : b.colliders) w->RefreshProxy(id);

  Transform& t = transform();
  const vec3 from = t.position();
  const vec3 motion = target - from;
  w->moverShapes.clear();
  physics::Aabb region{from, from};
  for (int32_t id : b.colliders) {
    const physics::Proxy& p = w->proxies[static_cast<size_t>(id)];
    // Triggers do not block, so they take no part in the slide. A body with nothing but triggers
    // goes the whole way.
    if (p.trigger) continue;
    // Slide translates these copies; the proxies themselves stay put until they are refreshed
    // after the move.
    w->moverShapes.push_back(p.shape);
    const physics::Aabb box = p.shape.Bounds();
    // The region grows to hold each shape both at its start and at its target, so one grid query
    // finds the obstacles for the whole way.
    region = physics::Aabb::Union(region, physics::Aabb::Union(box, box.Translated(motion)));
  }
  vec3 offset = motion;
  if (!w->moverShapes.empty()) {
    // Only the level's static solids stop a walk.
    const int layer = gameObject().layer();
    w->obstacles.clear();
    w->grid.Query(region.Expanded(0.01f), [&](int32_t id) {
      const physics::Proxy& q = w->proxies[static_cast<size_t>(id)];
      if (q.trigger || q.moving() || q.isController) return;
      if (!w->layers.Collide(layer, q.object->layer())) return;
      // These point straight at the proxies' shapes, so the proxies must stay where they are until
      // Slide returns.
      w->obstacles.push_back(&q.shape);
    });
    // The default options know no ground and keep each push along its own direction; only the
    // offset is used here.
    offset = physics::Slide(w->moverShapes, w->obstacles, motion, physics::SlideOptions{}).offset;
  }
  t.SetPosition(from + offset);
  // The colliders follow the new pose at once, so a query later in the same step finds them there.
  for (int32_t id : b.colliders) w->RefreshProxy(id);
  if (w->BodyBuilt(slot_)) {
    w->bullet->PlaceBody(slot_, t.position(), t.rotation());
    // Read after SetPosition, so it is the version of the pose just given to Bullet.
    b.version = t.version();
  }
}

void Rigidbody::MoveRotation(quat rotation) {
  physics::WorldState* w = world_;
  // A parked body has no world, so its turn ends with the transform. Unlike MovePosition, a
  // rotation is not tested against obstacles.
  if (parked_) transform().SetRotation(rotation);
  if (!w) return;
  Transform& t = transform();
  t.SetRotation(rotation);
  w->ResolveAttachments();
  physics::BodySlot& b = w->bodies[static_cast<size_t>(slot_)];
  for (int32_t id : b.colliders) w->RefreshProxy(id);
  if (w->BodyBuilt(slot_)) {
    w->bullet->PlaceBody(slot_, t.position(), t.rotation());
    b.version = t.version();
  }
}

void Rigidbody::AddForce(vec3 force, ForceMode mode) {
  // Only a dynamic body in the world takes forces; other calls are dropped without a log.
  // ReadyBody comes last, so it is asked only once the cheap tests have passed.
  if (!world_ || kinematic_ || !Finite(force) || !world_->ReadyBody(*this)) return;
  world_->bullet->Push(slot_, force, mode, false, vec3(0));
}

void Rigidbody::AddForceAtPosition(vec3 force, vec3 point, ForceMode mode) {
  if (!world_ || kinematic_ || !Finite(force) || !Finite(point) || !world_->ReadyBody(*this)) return;
  world_->bullet->Push(slot_, force, mode, true, point);
}

void Rigidbody::AddTorque(vec3 torque, ForceMode mode) {
  if (!world_ || kinematic_ || !Finite(torque) || !world_->ReadyBody(*this)) return;
  world_->bullet->Torque(slot_, torque, mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, vec3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  // A radius of 0 is accepted and means a blast without falloff or reach limit.
  if (!std::isfinite(explosionForce) || !Finite(explosionPosition) || !(explosionRadius >= 0) ||
      !std::isfinite(explosionRadius) || !std::isfinite(upwardsModifier)) {
    LogError("rigid body on '{}': explosion (force {}, radius {}, upwards {}) is not a blast; ignored",
             gameObject().name(), explosionForce, explosionRadius, upwardsModifier);
    return;
  }
  if (!world_ || kinematic_ || !world_->ReadyBody(*this)) return;
  physics::WorldState& w = *world_;
  const physics::BodySlot& b = w.bodies[static_cast<size_t>(slot_)];

  // Distance to the nearest point of the body's solids; a body without solids is a point.
  vec3 nearest = w.bullet->CenterOfMass(slot_);
  float distance = glm::length(nearest - explosionPosition);
  for (int32_t id : b.parts) {
    const vec3 q = physics::ClosestPoint(w.proxies[static_cast<size_t>(id)].shape, explosionPosition);
    const float d = glm::length(q - explosionPosition);
    // The first part always replaces the centre of mass, even if it is farther away, because the
    // centre may lie in a gap between the solids.
    if (id == b.parts.front() || d < distance) distance = d, nearest = q;
  }
  if (explosionRadius > 0 && distance > explosionRadius) return;
  // The force falls off evenly to 0 at the radius: at 4 m of a 10 m blast the share is 0.6, so a
  // force of 500 becomes 300.
  const float share = explosionRadius > 0 ? 1 - distance / explosionRadius : 1;
  // Lowering the origin tilts the push upwards but leaves the falloff alone. For a centre of mass
  // 3 m to the side at the same height, a modifier of 4 gives the direction (0.6, 0.8, 0).
  const vec3 from = explosionPosition - kUp * upwardsModifier;
  vec3 direction = Normalized(w.bullet->CenterOfMass(slot_) - from);
  if (direction == vec3(0)) direction = kUp;  // blast from inside: up and out
  // Applied at the nearest point and not at the centre of mass, so the blast can also spin the
  // body.
  w.bullet->Push(slot_, direction * (explosionForce * share), mode, true, nearest);
}

}  // namespace eh
