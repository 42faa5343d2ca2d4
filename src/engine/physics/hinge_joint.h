#pragma once
#include "engine/physics/joint.h"

namespace eh {

// Turns about one axis only, like a knee or an elbow, optionally between two angles.
class HingeJoint : public Joint {
 public:
  HingeJoint() : Joint(Kind::Hinge) {}

  bool useLimits() const { return useLimits_; }
  float minAngle() const { return limits_[0]; }
  float maxAngle() const { return limits_[1]; }
  // [degrees] from the rest pose, about `axis` [Limit: -180..180, min <= max]; turns on limits.
  void SetLimits(float minDegrees, float maxDegrees);
  void ClearLimits();
};

}  // namespace eh
