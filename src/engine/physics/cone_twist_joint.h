#pragma once
#include "engine/physics/joint.h"

namespace eh {

// A ball joint whose swing stays inside a cone and whose twist about `axis` is limited, like
// a shoulder or a hip. The cone is an ellipse: `swingSpan1` about `swingAxis`, `swingSpan2`
// about the axis across both.
class ConeTwistJoint : public Joint {
 public:
  ConeTwistJoint();

  // Unit direction in this object's local space, across `axis`. Default y.
  vec3 swingAxis() const { return secondaryAxis_; }
  void SetSwingAxis(vec3 localAxis);
  float swingSpan1() const { return limits_[0]; }
  float swingSpan2() const { return limits_[1]; }
  float twistSpan() const { return limits_[2]; }
  // [degrees] half-angles of the cone and of the twist [Limit: 0..180]. Defaults 45, 45, 30.
  void SetLimits(float swingSpan1Degrees, float swingSpan2Degrees, float twistSpanDegrees);
};

}  // namespace eh
