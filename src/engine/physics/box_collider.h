#pragma once
#include "engine/physics/collider.h"

namespace eh {

// A box along the object's local axes, scaled with the object.
class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}

  vec3 size() const { return size_; }
  void SetSize(vec3 size) { SetSizeChecked(size); }  // [m] full edge lengths [Limit: >= 0] default 1
};

}  // namespace eh
