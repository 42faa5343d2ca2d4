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

void Joint::OnEnable() { PhysicsWorld::Get(scene()).state().AddJoint(*this); }

void Joint::OnDisable() {
  if (world_) world_->RemoveJoint(*this);
}

void Joint::Changed() {
  if (world_) world_->JointChanged(*this);
}

Rigidbody* Joint::connectedBody() const { return connected_.get(); }

void Joint::SetConnectedBody(Rigidbody* body) {
  connected_ = body;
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
  if (degrees >= low && degrees <= high) return true;
  LogError("joint on '{}': {} {} is outside {}..{} degrees; limits unchanged", gameObject().name(), field, degrees, low,
           high);
  return false;
}

}  // namespace eh
