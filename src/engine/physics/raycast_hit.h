#pragma once
// What a ray or sphere cast found (PhysicsWorld::Raycast, SphereCast and their All forms).
// The collider pointer is good for the frame it was found in; keep a Ref<Collider> to hold it
// longer.
#include "engine/core/math.h"

namespace eh {

class Collider;
class GameObject;

struct RaycastHit {
  Collider* collider = nullptr;  // what was met
  vec3 point{0};                 // [m] world, where the ray or the sphere touched its surface
  vec3 normal{0};                // unit, that surface's normal there, facing the cast
  float distance = 0;            // [m] from the origin along the direction to the touch (a sphere
                                 // cast: where the sphere's centre was at the touch)

  GameObject& gameObject() const;  // the collider's object
};

}  // namespace eh
