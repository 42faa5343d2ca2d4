/*
 * Keeps a joint's settings and its rest pose, and enters or leaves the physics world as the
 * component is enabled or disabled. Accepted settings pass through Changed(), which retakes the
 * pose of an enabled joint before telling the world, so the world never sees a new setting with a
 * stale pose.
 */
#include "engine/physics/joint.h"

#include <cassert>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_state.h"

namespace eh {
namespace {

bool FiniteVector(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Joint::~Joint() { assert(!world_ && "a joint leaves the world in OnDisable"); }

void Joint::OnEnable() {
  // Comes before the dormant check, so a parked joint already has its rest pose; enabling again
  // keeps the first one.
  if (!restTaken_) TakeRestPose();
  for (const Rigidbody* rb : gameObject().GetComponents<Rigidbody>()) {
    if (rb->isDormant()) {
      parked_ = true;
      return;
    }
  }
  PhysicsWorld::Get(scene()).state().AddJoint(*this);
}

void Joint::OnDisable() {
  parked_ = false;
  if (world_) world_->RemoveJoint(*this);
}

void Joint::Changed() {
  if (isActiveAndEnabled()) TakeRestPose();
  if (world_) world_->JointChanged(*this);
}

quat Joint::LocalFrame() const {
  const vec3 axis = axis_;
  // Strips the part along the axis to leave a right angle. If the two are parallel nothing remains
  // to normalize, so another direction is crossed in: with axis and secondary both y, |axis.y| is
  // 1 and kRight is used, as kUp would give zero again.
  vec3 other = secondaryAxis_ - axis * glm::dot(secondaryAxis_, axis);
  if (glm::length(other) < 1e-4f) other = std::abs(axis.y) < 0.9f ? glm::cross(axis, kUp) : glm::cross(axis, kRight);
  other = glm::normalize(other);
  // A hinge turns about the frame's z; a cone-twist joint twists about its x.
  const glm::mat3 basis = kind_ == Kind::Hinge ? glm::mat3(other, glm::cross(axis, other), axis)
                                               : glm::mat3(axis, other, glm::cross(axis, other));
  return glm::normalize(glm::quat_cast(basis));
}

void Joint::TakeRestPose() {
  const Transform& t = transform();
  const vec3 anchor = t.TransformPoint(anchor_);
  const quat frame = t.rotation() * LocalFrame();
  // Anchor and frame are in world space here; storing them relative to the connected body lets
  // them follow it as it moves.
  if (const Rigidbody* other = connected_.get()) {
    const Transform& o = other->transform();
    restAnchor_ = o.InverseTransformPoint(anchor);
    restFrame_ = glm::normalize(glm::inverse(o.rotation()) * frame);
  } else {
    restAnchor_ = anchor;
    restFrame_ = frame;
  }
  restTaken_ = true;
}

Rigidbody* Joint::connectedBody() const { return connected_.get(); }

void Joint::SetConnectedBody(Rigidbody* body) {
  connected_ = body;
  restTaken_ = false;  // taken when enabled, if not now
  Changed();
}

void Joint::SetAnchor(vec3 localAnchor) {
  if (!FiniteVector(localAnchor)) {
    LogError("joint on '{}': anchor is not a point; kept the old one", gameObject().name());
    return;
  }
  anchor_ = localAnchor;
  Changed();
}

void Joint::SetAxis(vec3 localAxis) {
  if (!FiniteVector(localAxis) || glm::length(localAxis) < kEpsilon) {
    LogError("joint on '{}': axis ({}, {}, {}) has no direction; kept the old one", gameObject().name(), localAxis.x,
             localAxis.y, localAxis.z);
    return;
  }
  axis_ = glm::normalize(localAxis);
  Changed();
}

void Joint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  Changed();
}

bool Joint::CheckDegrees(const char* field, float degrees, float low, float high) const {
  // NaN fails both comparisons, so it is refused like any value out of range.
  if (degrees >= low && degrees <= high) return true;
  LogError("joint on '{}': {} {} is outside {}..{} degrees; limits unchanged", gameObject().name(), field, degrees, low,
           high);
  return false;
}

}  // namespace eh
