#pragma once
// Base of every solid and trigger volume: SphereCollider, BoxCollider, CapsuleCollider and the
// CharacterController's capsule.
//
// A collider follows its object's transform (moves, rotations, scale, new parents). It moves
// with the nearest Rigidbody on its object or above it; with none, it moves with a
// CharacterController on or above it; with neither it is static. Its layer and tag are its
// object's. While disabled, inactive or destroyed it is not in the world: nothing finds it,
// nothing meets it, and contacts it had end without an exit report.
//
// A collider that moves with a dormant body (Rigidbody::SetDormantWhileKinematic) is out of
// the world like a disabled one until the body wakes.
//
// Solid colliders of a rigid body make up the body's shape and collide under the body's
// object's layer. Trigger colliders never push anything; they report overlaps (see
// PhysicsWorld for which pairs report and when).
//
// Pitfall: queries see colliders where the last fixed step left them (moves of character
// controllers and MovePosition of bodies are seen at once). PhysicsWorld::SyncTransforms brings
// everything up to date when a caller needs a move made this frame.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/collider_shape.h"

namespace eh {

class Rigidbody;
namespace physics {
class WorldState;
}

// An axis-aligned box in world space.
struct Bounds {
  vec3 min{0};
  vec3 max{0};
  vec3 center() const { return 0.5f * (min + max); }
  vec3 size() const { return max - min; }
};

enum class Axis : uint8_t { X = 0, Y = 1, Z = 2 };

class Collider : public Component {
 public:
  ~Collider() override;

  ColliderShape shape() const { return kind_; }
  // [m] middle of the solid in the object's local space (scaled, rotated and moved with it).
  vec3 center() const { return center_; }
  void SetCenter(vec3 localCenter);
  bool isTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);

  // The body this collider moves with, or nullptr (static, or moving with a controller).
  Rigidbody* attachedRigidbody() const;
  // World bounds of the solid.
  Bounds bounds() const;
  // The point of the solid nearest to `worldPoint`; `worldPoint` itself when it is inside.
  vec3 ClosestPoint(vec3 worldPoint) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(ColliderShape kind) : kind_(kind) {}

  // Checked setters for the subclasses: a value that is not finite or below 0 is refused with
  // an error naming the object and the field, and the old value stays.
  void SetRadiusChecked(float radius);
  void SetHeightChecked(float height);
  void SetSizeChecked(vec3 size);
  void SetDirection(Axis axis);
  // The world must rebuild the solid.
  void ShapeChanged();
  physics::WorldState* world() const { return world_; }

  float radius_ = 0.5f;  // sphere, capsule, controller
  float height_ = 2;     // capsule, controller
  vec3 size_{1};         // box
  Axis direction_ = Axis::Y;
  bool controller_ = false;

 private:
  friend class physics::WorldState;

  ColliderShape kind_;
  vec3 center_{0};
  bool trigger_ = false;

  // Kept by the world while the collider is in it.
  physics::WorldState* world_ = nullptr;
  int32_t proxy_ = -1;
  bool parked_ = false;  // enabled, but it moves with a dormant body
  uint32_t serial_ = 0;  // order of first entry into the world: the order of reports
};

}  // namespace eh
