/*
 * Keeps a hinge's angle range in the base joint's `limits_`, refusing bad ranges before anything
 * is stored.
 */
#include "engine/physics/hinge_joint.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace eh {

void HingeJoint::SetLimits(float minDegrees, float maxDegrees) {
  if (!CheckDegrees("lowest angle", minDegrees, -180, 180) || !CheckDegrees("highest angle", maxDegrees, -180, 180)) {
    return;
  }
  if (minDegrees > maxDegrees) {
    LogError("hinge on '{}': lowest angle {} is above the highest {}; limits unchanged", gameObject().name(),
             minDegrees, maxDegrees);
    return;
  }
  limits_[0] = minDegrees;
  limits_[1] = maxDegrees;
  useLimits_ = true;
  // On an enabled joint this retakes the rest pose: a knee already bent 30 degrees now counts as
  // 0.
  Changed();
}

void HingeJoint::ClearLimits() {
  useLimits_ = false;
  Changed();
}

}  // namespace eh
