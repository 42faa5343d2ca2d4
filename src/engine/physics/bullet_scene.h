#pragma once
// Internal to engine/physics: the Bullet side of a world, in terms of the world's own ids.
// Bullet holds what the dynamics step needs: one object per static solid collider, one per
// character controller (an obstacle dynamic bodies bounce off), one rigid body per Rigidbody
// (a compound of its solid colliders around its centre of mass) and the joints. Only
// pairs with a dynamic body in them are ever tested; the layer matrix filters the rest.
// This header keeps Bullet's own types out of view.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/layer_matrix.h"
#include "engine/physics/shape_geometry.h"

class btRigidBody;

namespace eh {
enum class ForceMode : uint8_t;
}

namespace eh::physics {

struct BodyParams {
  float mass = 1;
  float linearDamping = 0;
  float angularDamping = 0.05f;
  bool kinematic = false;
  bool gravity = true;
  uint8_t constraints = 0;
  int layer = 0;
  float sweepRadius = 0;  // [m] continuous detection: ball swept through the solids; 0 off
};

struct BodyPart {
  int32_t proxy;
  WorldShape shape;  // world space, as the collider stands now
};

struct JointParams {
  int kind = 0;        // Joint::Kind
  int32_t bodyA = -1;  // body slots; bodyB -1 holds to the world
  int32_t bodyB = -1;
  // The joint's frame as each body holds it, in world space: a hinge turns about the frame's
  // z, a cone-twist joint twists about its x. The two agree when the bodies are at rest.
  vec3 anchorA{0};
  quat frameA{1, 0, 0, 0};
  vec3 anchorB{0};
  quat frameB{1, 0, 0, 0};
  float limits[3] = {0, 0, 0};  // radians
  bool useLimits = false;
  bool enableCollision = false;
};

// One touching pair of solids after a step.
struct Touch {
  int32_t proxyA, proxyB;
  vec3 point;     // world, midway between the surfaces
  vec3 normal;    // from B towards A
  float depth;    // overlap, > 0 when the solids sink into each other
  float impulse;  // [N s]
};

class BulletScene {
 public:
  BulletScene(const LayerMatrix& layers, vec3 gravity);
  ~BulletScene();
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

  void SetGravity(vec3 gravity);
  // The layer matrix changed: every pair is found again under it.
  void Refilter();
  void Step(float dt);
  // Every touching pair of solids found by the last step.
  void CollectTouches(std::vector<Touch>& out);

  // --- one object per static solid or controller; ids are the world's proxy ids
  void AddCollider(int32_t proxy, const WorldShape& shape, int layer, bool controller);
  void MoveCollider(int32_t proxy, const WorldShape& shape);
  void SetColliderLayer(int32_t proxy, int layer);
  void RemoveCollider(int32_t proxy);
  bool HasCollider(int32_t proxy) const;

  // --- bodies; ids are the world's body slots
  // Makes or remakes the body from its solids, at the object's pose. Velocities are kept when
  // remaking. The body's joints must be removed first (they hold on to the old body).
  void BuildBody(int32_t slot, vec3 objectPosition, quat objectRotation, vec3 objectScale,
                 const std::vector<BodyPart>& parts, const BodyParams& params, vec3 velocity, vec3 angularVelocity);
  // The object's scale changed by `ratio` against the build and nothing else: rescales the
  // shape in place when the ratio is mild (returns true), else the caller must rebuild.
  bool Rescale(int32_t slot, vec3 objectScale);
  void RemoveBody(int32_t slot);  // joints first, as for BuildBody
  bool HasBody(int32_t slot) const;
  void SetParams(int32_t slot, const BodyParams& params);
  // Places the body for the object's pose (a teleport for dynamic bodies, the next pose of a
  // kinematic one).
  void PlaceBody(int32_t slot, vec3 objectPosition, quat objectRotation);
  void ReadPose(int32_t slot, vec3& objectPosition, quat& objectRotation) const;
  vec3 CenterOfMass(int32_t slot) const;
  vec3 Velocity(int32_t slot) const;
  vec3 AngularVelocity(int32_t slot) const;
  void SetVelocity(int32_t slot, vec3 v);
  void SetAngularVelocity(int32_t slot, vec3 w);
  // A push of `mode` at a world point (at the centre of mass when `atPoint` is false).
  void Push(int32_t slot, vec3 amount, ForceMode mode, bool atPoint, vec3 point);
  void Torque(int32_t slot, vec3 amount, ForceMode mode);
  bool Awake(int32_t slot) const;
  void Wake(int32_t slot);

  // --- joints
  int32_t AddJoint(const JointParams& params);
  void RemoveJoint(int32_t id);

  int bodyCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eh::physics
