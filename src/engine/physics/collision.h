#pragma once
// What OnCollisionEnter hears: the first step two solid colliders touch, when at least one of
// them moves with a dynamic (non-kinematic) rigid body. Valid only during the call.
#include "engine/core/math.h"

namespace eh {

class Collider;
class GameObject;
class Rigidbody;

struct Collision {
  Collider* collider = nullptr;      // the other collider
  Collider* thisCollider = nullptr;  // the collider of the object hearing the report
  Rigidbody* rigidbody = nullptr;    // the body the other collider moves with, or nullptr
  vec3 point{0};                     // [m] world, midway between the two surfaces
  vec3 normal{0};                    // unit, from the other collider towards this one
  float impulse = 0;                 // [N s] the push the step gave the pair along the normal

  GameObject& gameObject() const;  // the other collider's object
};

}  // namespace eh
