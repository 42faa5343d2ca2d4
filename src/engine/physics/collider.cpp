/*
 * Takes colliders in and out of the physics world, checks new shape values and answers questions
 * about the solid. Setters store a valid value and then pass through ShapeChanged, which reaches
 * the world only while the collider is in it. Questions about bounds and nearest points use the
 * world's stored shape when there is one and otherwise build the shape on the spot.
 */
#include "engine/physics/collider.h"

#include <cassert>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_state.h"

namespace eh {
namespace {

bool FiniteAtLeastZero(float v) { return std::isfinite(v) && v >= 0; }

}  // namespace

// By now OnDisable must have run, or the world would keep a proxy for a collider that is gone.
Collider::~Collider() { assert(!world_ && "a collider leaves the world in OnDisable"); }

void Collider::OnEnable() {
  physics::WorldState& w = PhysicsWorld::Get(scene()).state();
  // A parked collider gets no proxy and its world pointer stays null, so its setters only store
  // their values.
  if (physics::WorldState::MovesWithDormantBody(*this)) {
    parked_ = true;
    return;
  }
  w.AddCollider(*this);
}

void Collider::OnDisable() {
  // For a parked collider clearing this flag is all there is to do, as it has nothing to remove
  // from the world.
  parked_ = false;
  if (world_) world_->RemoveCollider(*this);
}

void Collider::SetCenter(vec3 localCenter) {
  if (!std::isfinite(localCenter.x) || !std::isfinite(localCenter.y) || !std::isfinite(localCenter.z)) {
    LogError("collider on '{}': centre ({}, {}, {}) is not a point; kept the old one", gameObject().name(),
             localCenter.x, localCenter.y, localCenter.z);
    return;
  }
  center_ = localCenter;
  ShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
  if (controller_ && trigger) {
    LogError("character controller on '{}' cannot be a trigger; it stays solid", gameObject().name());
    return;
  }
  // Setting the same value again must not cost the world a rebuild.
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  ShapeChanged();
}

void Collider::SetRadiusChecked(float radius) {
  if (!FiniteAtLeastZero(radius)) {
    LogError("collider on '{}': radius {} is not a length >= 0; kept {}", gameObject().name(), radius, radius_);
    return;
  }
  radius_ = radius;
  ShapeChanged();
}

void Collider::SetHeightChecked(float height) {
  if (!FiniteAtLeastZero(height)) {
    LogError("collider on '{}': height {} is not a length >= 0; kept {}", gameObject().name(), height, height_);
    return;
  }
  height_ = height;
  ShapeChanged();
}

void Collider::SetSizeChecked(vec3 size) {
  if (!FiniteAtLeastZero(size.x) || !FiniteAtLeastZero(size.y) || !FiniteAtLeastZero(size.z)) {
    LogError("box collider on '{}': size ({}, {}, {}) has an edge that is not a length >= 0; kept the old size",
             gameObject().name(), size.x, size.y, size.z);
    return;
  }
  size_ = size;
  ShapeChanged();
}

void Collider::SetDirection(Axis axis) {
  direction_ = axis;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (world_) world_->ColliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!world_) return nullptr;
  // Has to come before the proxy is read, since it may change which body the collider is attached
  // to.
  world_->ResolveAttachments();
  return world_->AttachedBody(world_->proxies[static_cast<size_t>(proxy_)]);
}

Bounds Collider::bounds() const {
  // In the world these are the bounds of the stored shape, which can lag behind a transform moved
  // this frame; outside it they come from the current values.
  const physics::Aabb box = world_ ? world_->proxies[static_cast<size_t>(proxy_)].shape.Bounds()
                                   : physics::WorldState::ShapeOf(*this).Bounds();
  return {box.min, box.max};
}

vec3 Collider::ClosestPoint(vec3 worldPoint) const {
  if (world_) return physics::ClosestPoint(world_->proxies[static_cast<size_t>(proxy_)].shape, worldPoint);
  return physics::ClosestPoint(physics::WorldState::ShapeOf(*this), worldPoint);
}

}  // namespace eh
