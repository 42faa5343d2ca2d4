#pragma once
// A solid of the level that does not move on its own: a static, non-trigger collider, in world
// space. Navigation builds its mesh from these (PhysicsWorld::CollectStaticShapes).
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collider_shape.h"

namespace eh {

class GameObject;

struct StaticShape {
  ColliderShape kind = ColliderShape::Box;
  vec3 center{0};             // [m] world
  quat rotation{1, 0, 0, 0};  // box: its axes; capsule: its length runs along rotation * up
  vec3 halfExtents{0};        // [m] box only
  float radius = 0;           // [m] sphere and capsule
  float height = 0;           // [m] capsule: end to end, caps included (>= 2 * radius)
  int layer = 0;
  Ref<GameObject> object;  // the collider's object
};

}  // namespace eh
