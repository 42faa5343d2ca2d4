#pragma once
// A body the physics step moves: gravity, velocity, forces, impulses, explosions and contacts
// with other solids. Its shape is made of the solid colliders on its object and below it (down
// to the next Rigidbody); its centre of mass is their middle by volume. While disabled or
// inactive it is out of the world and its colliders act static.
//
// Dynamic bodies write their pose into the object's transform after each fixed step; setting
// the transform teleports them (velocity kept). Kinematic bodies follow their transform and
// push dynamic bodies out of the way, but nothing pushes them.
//
// Walking a body: MovePosition, from Update or FixedUpdate. Static colliders stop it and it
// slides along them, whether it is kinematic or dynamic.
//
// Dormant bodies cost nothing: see SetDormantWhileKinematic. A rag doll's bones are made of
// them, so a walking zombie has no bodies and no joints in the world, and its death (each
// bone made non-kinematic, the first one pushed) wakes them where the animation left them.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eh {

namespace physics {
class WorldState;
}

enum class ForceMode : uint8_t {
  Force,           // [N] over the next fixed step, mass matters
  Acceleration,    // [m/s^2] over the next fixed step, mass ignored
  Impulse,         // [N s] at once, mass matters
  VelocityChange,  // [m/s] at once, mass ignored
};

// How a body finds what it meets (see Rigidbody::SetCollisionDetectionMode).
enum class CollisionDetectionMode : uint8_t {
  Discrete,    // where each fixed step leaves it
  Continuous,  // all along the way it went during each fixed step
};

// Axes a body may not move along or turn about (world axes), as bits.
enum RigidbodyConstraints : uint8_t {
  kFreezeNone = 0,
  kFreezePositionX = 1,
  kFreezePositionY = 2,
  kFreezePositionZ = 4,
  kFreezeRotationX = 8,
  kFreezeRotationY = 16,
  kFreezeRotationZ = 32,
  kFreezePosition = 7,
  kFreezeRotation = 56,
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  // --- settings; each may change at any time
  float mass() const { return mass_; }
  void SetMass(float kg);  // [kg] [Limit: > 0] default 1
  // Share of the speed lost per second [Limit: 0..1] default 0.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);  // [Limit: 0..1] default 0.05
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  bool isKinematic() const { return kinematic_; }
  // Made non-kinematic, a dormant body wakes (see below); made kinematic, it goes dormant.
  void SetKinematic(bool kinematic);
  // Dormant while kinematic: while the body is kinematic it is out of the world with its solid
  // and trigger colliders (those that move with it) and the joints on its object: not stepped,
  // in no pair, found by no query, zero cost per step; it simply follows its transform, which
  // animation may move at will. Made non-kinematic it wakes where its transform stands, with
  // zero velocity (unless given one after waking), its colliders back in the world and its
  // joints holding from their rest pose once both of their bodies are awake. Pushes and
  // velocities given while dormant are dropped. Default false.
  bool dormantWhileKinematic() const { return dormantWhileKinematic_; }
  void SetDormantWhileKinematic(bool on);
  // Dormant now: enabled and active, kinematic and dormant while kinematic.
  bool isDormant() const { return parked_; }
  uint8_t constraints() const { return constraints_; }
  void SetConstraints(uint8_t freezeBits);
  // Continuous: a body that goes further in one fixed step than the things it should meet are
  // thick (a bullet at 2,000 m/s goes 40 m) still meets them. Each step its colliders are swept
  // from where the last step left them (or where they entered the world) to where this step
  // leaves them, along the straight line, without turning:
  //   - trigger pairs it takes part in count as overlapping for that step when they meet
  //     anywhere along the way, so a trigger passed through within one step is an Enter of
  //     that step and an Exit the step after; Enters of such pairs come before the step's
  //     other Enters, in the order the way met them (the nearest first);
  //   - its solids stop at static solids, controllers and other bodies in their way instead
  //     of passing through (a dynamic body), and report OnCollisionEnter.
  // Moves by velocity and MovePosition are swept; setting the transform is a teleport and the
  // way starts again where it was put. Costs a cast per collider per step against what lies
  // along the way: meant for projectiles, not for everything. Default Discrete.
  CollisionDetectionMode collisionDetectionMode() const { return detection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);

  // --- state
  vec3 velocity() const;  // [m/s] of the centre of mass
  void SetVelocity(vec3 velocity);
  vec3 angularVelocity() const;  // [rad/s]
  void SetAngularVelocity(vec3 velocity);
  vec3 position() const;  // the object's world position
  quat rotation() const;
  vec3 worldCenterOfMass() const;
  bool IsSleeping() const;
  void WakeUp();

  // --- moves and pushes; ignored while the body is out of the world, except that a dormant
  // body's moves set its transform
  // Moves the object to `position` at once, sweeping the body's solids from where they are:
  // static solid colliders of colliding layers stop it and it slides along them.
  void MovePosition(vec3 position);
  // Turns the object to `rotation` at once (nothing stops a turn).
  void MoveRotation(quat rotation);
  // Pushes at the centre of mass. Kinematic bodies ignore pushes.
  void AddForce(vec3 force, ForceMode mode = ForceMode::Force);
  // Pushes at a world point, which also turns the body.
  void AddForceAtPosition(vec3 force, vec3 point, ForceMode mode = ForceMode::Force);
  void AddTorque(vec3 torque, ForceMode mode = ForceMode::Force);
  // A blast at `explosionPosition`: the push grows linearly from 0 at `explosionRadius` [m] to
  // `explosionForce` at the centre, by the distance to the nearest point of the body's
  // solids, and points from the centre (lowered by `upwardsModifier` [m], which lifts the
  // push) to the centre of mass. It acts at that nearest point. A radius of 0 gives the full
  // push at any distance; a body beyond the radius gets nothing.
  void AddExplosionForce(float explosionForce, vec3 explosionPosition, float explosionRadius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics::WorldState;
  bool Refuse(const char* field, float value, const char* limit) const;
  // Goes dormant or wakes when kinematic, dormancy and being enabled say it should.
  void UpdateDormancy();

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  bool dormantWhileKinematic_ = false;
  bool parked_ = false;  // dormant: out of the world while enabled
  uint8_t constraints_ = kFreezeNone;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
  // Kept here while the body is out of the world, handed over when it enters.
  vec3 velocity_{0};
  vec3 angularVelocity_{0};

  physics::WorldState* world_ = nullptr;
  int32_t slot_ = -1;
};

}  // namespace eh
