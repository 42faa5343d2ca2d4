/*
 * Holds the cone-twist settings in the base joint's shared fields: two swing spans and a twist
 * span in `limits_`, the swing axis in `secondaryAxis_`. Setters check their input first, then
 * call Changed().
 */
#include "engine/physics/cone_twist_joint.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace eh {

ConeTwistJoint::ConeTwistJoint() : Joint(Kind::ConeTwist) {
  limits_[0] = 45;
  limits_[1] = 45;
  limits_[2] = 30;
  useLimits_ = true;
}

void ConeTwistJoint::SetSwingAxis(vec3 localAxis) {
  if (!std::isfinite(localAxis.x) || !std::isfinite(localAxis.y) || !std::isfinite(localAxis.z) ||
      glm::length(localAxis) < kEpsilon) {
    LogError("cone-twist joint on '{}': swing axis has no direction; kept the old one", gameObject().name());
    return;
  }
  // Need not be square to `axis`: LocalFrame() drops the part along it.
  secondaryAxis_ = glm::normalize(localAxis);
  Changed();
}

void ConeTwistJoint::SetLimits(float swingSpan1Degrees, float swingSpan2Degrees, float twistSpanDegrees) {
  // All three are checked before any is stored, so one bad span leaves the old set whole.
  if (!CheckDegrees("swing span 1", swingSpan1Degrees, 0, 180) ||
      !CheckDegrees("swing span 2", swingSpan2Degrees, 0, 180) ||
      !CheckDegrees("twist span", twistSpanDegrees, 0, 180)) {
    return;
  }
  limits_[0] = swingSpan1Degrees;
  limits_[1] = swingSpan2Degrees;
  limits_[2] = twistSpanDegrees;
  Changed();
}

}  // namespace eh
