#pragma once
#include "engine/physics/collider.h"

namespace eh {

// A cylinder with half-ball ends, lying along one of the object's local axes. The height
// scales with the object's scale on that axis, the radius with the larger of the other two.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderShape::Capsule) {}

  float radius() const { return radius_; }
  void SetRadius(float radius) { SetRadiusChecked(radius); }  // [m] [Limit: >= 0] default 0.5
  // [m] end to end, caps included; below 2 * radius the capsule is a ball. Default 2.
  float height() const { return height_; }
  void SetHeight(float height) { SetHeightChecked(height); }
  Axis direction() const { return direction_; }
  void SetDirection(Axis axis) { Collider::SetDirection(axis); }  // default Y
};

}  // namespace eh
