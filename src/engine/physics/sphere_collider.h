#pragma once
#include "engine/physics/collider.h"

namespace eh {

// A ball. Its radius scales with the largest of the object's three scale factors.
class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}

  float radius() const { return radius_; }
  void SetRadius(float radius) { SetRadiusChecked(radius); }  // [m] [Limit: >= 0] default 0.5
};

}  // namespace eh
