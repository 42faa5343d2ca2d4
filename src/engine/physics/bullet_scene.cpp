/*
 * Mirrors solids, bodies and joints, addressed by integer ids, in a Bullet dynamics world. Each
 * entry owns its Bullet objects while the world holds plain pointers, so an object leaves the
 * world before its entry is reset. BuildBody turns solids into a rigid body and records the centre
 * of mass and frame that BodyPose applies and ReadPose takes off again. After Step, CollectTouches
 * uses the user indices to turn Bullet's contacts back into pairs of proxy ids. Joints refer to
 * their bodies and must be removed before a body is rebuilt or removed.
 */
#include "engine/physics/bullet_scene.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

#include "engine/physics/capsule_box_algorithm.h"
#include "engine/physics/rigidbody.h"

namespace eh::physics {
namespace {

// What a Bullet object stands for (its user index); user index 2 is the world's id, user
// index 3 the layer.
enum ObjectKind : int { kStatic = 1, kController = 2, kBody = 3, kBodyWithoutSolids = 4 };

constexpr float kMinSize = 1e-3f;        // [m] Bullet shapes need some size
constexpr float kBoxMargin = 0.04f;      // [m] Bullet's usual rounding of box corners
constexpr float kTouchDistance = 1e-3f;  // [m] contact points this close count as touching

btVector3 Bt(vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(quat q) { return {q.x, q.y, q.z, q.w}; }
vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// glm's quaternion constructor takes w first, Bullet's takes it last.
quat Glm(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }

// The rotation of a solid's own frame in world space: a box's axes, a capsule's length along
// its y (as Bullet's capsules lie).
quat FrameOf(const WorldShape& s) {
  if (s.kind == ColliderShape::Box) return glm::quat_cast(s.axes);
  const vec3 d = s.b - s.a;
  const float length = glm::length(d);
  // A capsule this short has no usable direction. MakeShape turns it into a sphere at the same
  // limit, so the identity rotation does no harm.
  return length < kMinSize ? quat(1, 0, 0, 0) : glm::rotation(kUp, d / length);
}

// A Bullet shape for a world solid, in its own frame (FrameOf).
std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& s) {
  if (s.kind == ColliderShape::Box) {
    const vec3 half = glm::max(s.half, vec3(kMinSize));
    auto box = std::make_unique<btBoxShape>(Bt(half));
    // The margin stays within a quarter of the thinnest half extent: a half of 0.1 gives 0.025,
    // and from 0.16 upwards the full 0.04 applies.
    box->setMargin(std::min(kBoxMargin, 0.25f * std::min({half.x, half.y, half.z})));
    return box;
  }
  const float radius = std::max(s.radius, kMinSize);
  const float length = glm::length(s.b - s.a);
  if (length < kMinSize) return std::make_unique<btSphereShape>(radius);
  // Bullet's capsule height is the distance between the two end centres: radius 0.5 and length 1
  // make a solid 2 long.
  return std::make_unique<btCapsuleShape>(radius, length);
}

// Compares what MakeShape builds from and leaves out position and rotation, so a solid that just
// moves keeps its shape. The length gets a tolerance because it is recomputed from end points that
// pick up rounding as they move.
bool SameSize(const WorldShape& x, const WorldShape& y) {
  return x.kind == y.kind && x.radius == y.radius && x.half == y.half &&
         std::abs(glm::length(x.b - x.a) - glm::length(y.b - y.a)) < 1e-6f;
}

// Pairs exist only where a dynamic body takes part and the layers meet.
struct Filter : btOverlapFilterCallback {
  explicit Filter(const LayerMatrix& m) : layers(m) {}
  // Once installed, this replaces Bullet's own group and mask test. It is asked when a pair is
  // about to be created, so the user indices must be set before an object enters the world.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (o0->getUserIndex() == kBodyWithoutSolids || o1->getUserIndex() == kBodyWithoutSolids) return false;
    // Controllers are kinematic objects, so they pair with dynamic bodies but not with static
    // solids, kinematic bodies or each other.
    if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
    return layers.Collide(o0->getUserIndex3(), o1->getUserIndex3());
  }
  // Held by reference, so the matrix must outlive the scene. A change to it does not touch pairs
  // that already exist; Refilter applies it to them.
  const LayerMatrix& layers;
};

}  // namespace

struct BulletScene::Impl {
  struct ColliderEntry {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    // The solid as last added or moved; MoveCollider compares sizes with it to decide whether the
    // shape must be remade.
    WorldShape built;
  };
  struct BodyEntry {
    std::unique_ptr<btRigidBody> body;
    // A body of one solid is that solid's shape; a body of several is a compound of them.
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> children;
    // Runs parallel to `children`, so the child index in a Bullet contact finds its proxy. Empty
    // for a body without solids.
    std::vector<int32_t> childProxy;
    vec3 com{0};             // centre of mass in the object's rotated frame, as built
    quat frame{1, 0, 0, 0};  // the body's frame against the object's rotation
    vec3 builtScale{1};
    vec3 ratio{1};                   // scale now against the build
    // Kept per kg so that a new mass, or a switch back from kinematic, needs a multiplication and
    // no new shape query.
    btVector3 unitInertia{0, 0, 0};  // inertia per kg
    BodyParams params;
  };
  struct JointEntry {
    std::unique_ptr<btTypedConstraint> constraint;
    // A bodyB below zero means the joint holds bodyA to the world.
    int32_t bodyA = -1, bodyB = -1;
  };

  explicit Impl(const LayerMatrix& layers)
      : dispatcher(&config), solver(), world(&dispatcher, &broadphase, &solver, &config), filter(layers) {
    // Balls on the ground and against walls are the commonest pairs; Bullet's own sphere-box
    // test is exact and far cheaper than the general convex one its defaults pick.
    // Capsules against boxes get a direct test of our own for the same reason.
    boxSphere.m_swapped = true;
    boxCapsule.m_swapped = true;
    // Bullet's table of pair tests is ordered by shape type, so each test is registered for both
    // orders, with the swapped flag set on the one that receives the box first.
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Bullet then refreshes the bounds of active objects only. Code that moves or resizes an
    // object that may be asleep has to call updateSingleAabb itself, as MoveCollider, Rescale and
    // PlaceBody do.
    world.setForceUpdateAllAabbs(false);
    // Six passes hold a rag doll's joints through a fall as well as Bullet's ten do (the
    // bodies lie a second and go); the passes are most of the solver's cost.
    world.getSolverInfo().m_numIterations = 6;
    // A falling body's box in the broadphase tree is stretched a step ahead along its way, so
    // the tree is rebuilt round it less often.
    broadphase.setVelocityPrediction(1);
  }

  ~Impl() {
    // Left to member destruction, the entries would be freed before the world, whose destructor
    // still walks the objects in it. Joints go first because removing a constraint touches the
    // bodies it links.
    for (JointEntry& j : joints) {
      if (j.constraint) world.removeConstraint(j.constraint.get());
    }
    joints.clear();
    for (BodyEntry& b : bodies) {
      if (b.body) world.removeRigidBody(b.body.get());
    }
    bodies.clear();
    for (ColliderEntry& c : colliders) {
      if (c.object) world.removeCollisionObject(c.object.get());
    }
    colliders.clear();
  }

  // Null for an index out of range and for an empty slot. The pointer leads into the vector, so it
  // does not survive a BuildBody that grows it.
  BodyEntry* Body(int32_t slot) {
    if (slot < 0 || slot >= static_cast<int32_t>(bodies.size()) || !bodies[slot].body) return nullptr;
    return &bodies[slot];
  }
  const BodyEntry* Body(int32_t slot) const { return const_cast<Impl*>(this)->Body(slot); }

  // Bullet places a body by its centre of mass, so the object's pose is shifted by it. An
  // unrotated object at (10, 0, 0) with com (0, 1, 0) and ratio 2 puts the body at (10, 2, 0).
  // ReadPose is the inverse, and the two must change together.
  static btTransform BodyPose(const BodyEntry& b, vec3 objectPosition, quat objectRotation) {
    return btTransform(Bt(objectRotation * b.frame), Bt(objectPosition + objectRotation * (b.com * b.ratio)));
  }

  // The layer is written first because adding the body makes the filter read it.
  void AddToWorld(BodyEntry& b) {
    b.body->setUserIndex3(b.params.layer);
    world.addRigidBody(b.body.get());
  }

  void ApplyParams(BodyEntry& b) {
    btRigidBody& body = *b.body;
    const BodyParams& p = b.params;
    body.setDamping(p.linearDamping, p.angularDamping);
    // A frozen axis gets factor 0, so forces and impulses no longer change the velocity along or
    // about it.
    const uint8_t c = p.constraints;
    body.setLinearFactor(
        btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
    body.setAngularFactor(
        btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
    // Without this flag Bullet would give the body the world's gravity when it is added or the
    // world's gravity changes, overriding the setting per body made below.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (p.kinematic) {
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // Zero mass makes the body immovable to the solver. Bullet also marks it static, which the
      // positive mass in the other branch clears again.
      body.setMassProps(0, btVector3(0, 0, 0));
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setMassProps(p.mass, b.unitInertia * p.mass);
      // A body coming back from kinematic still has DISABLE_DEACTIVATION, which activate() cannot
      // leave by itself; the state has to be forced first. activate() then restarts the sleep
      // timer.
      body.forceActivationState(ACTIVE_TAG);
      body.activate(true);
    }
    body.setGravity(p.gravity && !p.kinematic ? gravity : btVector3(0, 0, 0));
    // setMassProps changes the inertia in the body's own frame; the world-space tensor the solver
    // uses has to be derived from it again.
    body.updateInertiaTensor();
    // Swept only when a step goes further than the ball is wide.
    body.setCcdMotionThreshold(p.sweepRadius);
    body.setCcdSweptSphereRadius(p.sweepRadius);
  }

  // The world drops the joints of a body before it remakes or removes it.
  bool HasJoints(int32_t slot) const {
    for (const JointEntry& j : joints) {
      if (j.constraint && (j.bodyA == slot || j.bodyB == slot)) return true;
    }
    return false;
  }

  // The order matters: the world keeps pointers to the dispatcher, broadphase, solver and config,
  // so they are declared before it and outlive it.
  btDefaultCollisionConfiguration config;
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
  CapsuleBoxAlgorithm::CreateFunc capsuleBox, boxCapsule;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  Filter filter;
  btVector3 gravity{0, -9.81f, 0};
  std::vector<ColliderEntry> colliders;  // by proxy id
  std::vector<BodyEntry> bodies;         // by body slot
  std::vector<JointEntry> joints;
  // Ids of emptied joint entries, which AddJoint hands out again before the list grows.
  std::vector<int32_t> freeJoints;
};

BulletScene::BulletScene(const LayerMatrix& layers, vec3 gravity) : impl_(std::make_unique<Impl>(layers)) {
  SetGravity(gravity);
}

BulletScene::~BulletScene() = default;

void BulletScene::SetGravity(vec3 gravity) {
  impl_->gravity = Bt(gravity);
  impl_->world.setGravity(impl_->gravity);
  // The bodies opt out of world gravity, so the call above does not reach them and each is set
  // here. Dynamic ones are woken, since a sleeping body would not react to the change.
  for (Impl::BodyEntry& b : impl_->bodies) {
    if (!b.body) continue;
    b.body->setGravity(b.params.gravity && !b.params.kinematic ? impl_->gravity : btVector3(0, 0, 0));
    if (!b.params.kinematic) b.body->activate(true);
  }
}

// Bullet does not ask the filter again about pairs it already has. Taking each object out drops
// its pairs, and putting it back finds them afresh under the current layer matrix.
void BulletScene::Refilter() {
  Impl& m = *impl_;
  for (Impl::ColliderEntry& c : m.colliders) {
    if (!c.object) continue;
    m.world.removeCollisionObject(c.object.get());
    m.world.addCollisionObject(c.object.get());
  }
  for (Impl::BodyEntry& b : m.bodies) {
    if (!b.body) continue;
    m.world.removeRigidBody(b.body.get());
    m.AddToWorld(b);
    if (!b.params.kinematic) b.body->activate(true);
  }
}

// Zero substeps selects Bullet's variable step: one step of exactly dt, with no time carried over
// and no interpolation between steps.
void BulletScene::Step(float dt) { impl_->world.stepSimulation(dt, 0, dt); }

// Appends to `out` without clearing it.
void BulletScene::CollectTouches(std::vector<Touch>& out) {
  Impl& m = *impl_;
  auto proxyOf = [&m](const btCollisionObject* o, int childIndex) -> int32_t {
    const int kind = o->getUserIndex();
    // User index 2 holds the proxy id for a collider but the slot for a body, so a body needs the
    // extra lookup by child.
    if (kind == kStatic || kind == kController) return o->getUserIndex2();
    const Impl::BodyEntry* b = m.Body(o->getUserIndex2());
    if (!b || b->childProxy.empty()) return -1;
    // An index that names no child, as can happen with a lone solid that is no compound, falls
    // back to the first solid.
    if (childIndex < 0 || childIndex >= static_cast<int>(b->childProxy.size())) return b->childProxy[0];
    return b->childProxy[static_cast<size_t>(childIndex)];
  };
  // One touch per pair of solids in a manifold (a compound's children have their own ids):
  // the deepest point, with the impulses of all its points added up.
  const int manifolds = m.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* pm = m.dispatcher.getManifoldByIndexInternal(i);
    const size_t first = out.size();
    for (int k = 0; k < pm->getNumContacts(); ++k) {
      const btManifoldPoint& cp = pm->getContactPoint(k);
      // Bullet also keeps points whose surfaces are still slightly apart; a gap above 1 mm is not
      // reported.
      if (cp.getDistance() > kTouchDistance) continue;
      const int32_t a = proxyOf(pm->getBody0(), cp.m_index0);
      const int32_t b = proxyOf(pm->getBody1(), cp.m_index1);
      if (a < 0 || b < 0) continue;
      // The point lies midway between the two surfaces and the normal points from B towards A.
      // Bullet's distance is negative in overlap, so -0.02 becomes a depth of 0.02.
      Touch t{a,
              b,
              Glm((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f),
              Glm(cp.m_normalWorldOnB),
              -cp.getDistance(),
              cp.getAppliedImpulse()};
      bool merged = false;
      // The search starts at this manifold's first touch, so nothing merges across manifolds.
      // Points with impulses 2 and 3 at depths 0.01 and 0.03 become one touch of impulse 5, placed
      // at the second point.
      for (size_t j = first; j < out.size() && !merged; ++j) {
        Touch& kept = out[j];
        if (kept.proxyA != a || kept.proxyB != b) continue;
        kept.impulse += t.impulse;
        // Point, normal and depth move together so that they describe the same contact.
        if (t.depth > kept.depth) kept.point = t.point, kept.normal = t.normal, kept.depth = t.depth;
        merged = true;
      }
      if (!merged) out.push_back(t);
    }
  }
}

// ---------------------------------------------------------------------------- colliders

void BulletScene::AddCollider(int32_t proxy, const WorldShape& shape, int layer, bool controller) {
  Impl& m = *impl_;
  // The proxy id is the index, so it must not be negative. Ids skipped on the way stay as empty
  // entries: proxy 5 in an empty table makes six.
  if (proxy >= static_cast<int32_t>(m.colliders.size())) m.colliders.resize(static_cast<size_t>(proxy) + 1);
  Impl::ColliderEntry& c = m.colliders[static_cast<size_t>(proxy)];
  c.shape = MakeShape(shape);
  c.built = shape;
  c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.shape.get());
  c.object->setWorldTransform(btTransform(Bt(FrameOf(shape)), Bt(shape.center)));
  c.object->setUserIndex(controller ? kController : kStatic);
  c.object->setUserIndex2(proxy);
  c.object->setUserIndex3(layer);
  if (controller) {
    c.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    // A controller stays active, so it is tested even against sleeping bodies.
    c.object->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Bullet skips a pair when neither side is active, so a body asleep on a static solid costs no
    // contact test.
    c.object->forceActivationState(ISLAND_SLEEPING);
  }
  m.world.addCollisionObject(c.object.get());
}

void BulletScene::MoveCollider(int32_t proxy, const WorldShape& shape) {
  Impl& m = *impl_;
  Impl::ColliderEntry& c = m.colliders[static_cast<size_t>(proxy)];
  // The proxy must already hold a collider. As long as the size is unchanged, a move costs just a
  // new transform and new bounds.
  if (!SameSize(c.built, shape)) {
    std::unique_ptr<btCollisionShape> fresh = MakeShape(shape);
    c.object->setCollisionShape(fresh.get());
    // Cached contact data refers to the old shape.
    m.world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(c.object->getBroadphaseHandle(),
                                                                            &m.dispatcher);
    // The old shape is freed here, after the object and the cached pairs have let go of it.
    c.shape = std::move(fresh);
  }
  c.built = shape;
  c.object->setWorldTransform(btTransform(Bt(FrameOf(shape)), Bt(shape.center)));
  m.world.updateSingleAabb(c.object.get());
}

void BulletScene::SetColliderLayer(int32_t proxy, int layer) {
  Impl& m = *impl_;
  btCollisionObject* o = m.colliders[static_cast<size_t>(proxy)].object.get();
  // Taken out and added again so that the filter judges its pairs by the new layer.
  m.world.removeCollisionObject(o);
  o->setUserIndex3(layer);
  m.world.addCollisionObject(o);
}

void BulletScene::RemoveCollider(int32_t proxy) {
  Impl& m = *impl_;
  Impl::ColliderEntry& c = m.colliders[static_cast<size_t>(proxy)];
  m.world.removeCollisionObject(c.object.get());
  c = Impl::ColliderEntry{};
}

bool BulletScene::HasCollider(int32_t proxy) const {
  return proxy >= 0 && proxy < static_cast<int32_t>(impl_->colliders.size()) &&
         impl_->colliders[static_cast<size_t>(proxy)].object;
}

// ------------------------------------------------------------------------------- bodies

void BulletScene::BuildBody(int32_t slot, vec3 objectPosition, quat objectRotation, vec3 objectScale,
                            const std::vector<BodyPart>& parts, const BodyParams& params, vec3 velocity,
                            vec3 angularVelocity) {
  Impl& m = *impl_;
  // A constraint holds references to its rigid bodies, and the one in this slot is about to be
  // replaced.
  assert(!m.HasJoints(slot));
  if (slot >= static_cast<int32_t>(m.bodies.size())) m.bodies.resize(static_cast<size_t>(slot) + 1);
  Impl::BodyEntry& b = m.bodies[static_cast<size_t>(slot)];
  if (b.body) {
    // A rebuild carries on with the old body's motion; the velocities passed in count just for a
    // slot that was empty.
    velocity = Glm(b.body->getLinearVelocity());
    angularVelocity = Glm(b.body->getAngularVelocity());
    m.world.removeRigidBody(b.body.get());
  }
  b = Impl::BodyEntry{};
  b.params = params;
  b.builtScale = objectScale;

  // Centre of mass: the middle of the solids by volume, in the object's rotated frame.
  const quat toObject = glm::conjugate(objectRotation);
  vec3 sum{0};
  float volume = 0;
  for (const BodyPart& part : parts) {
    // The floor gives flat solids a weight, so the division below is not by zero.
    const float v = std::max(part.shape.Volume(), 1e-9f);
    sum += v * (toObject * (part.shape.center - objectPosition));
    volume += v;
  }
  // The solids' centres weighted by volume: volume 1 at x = 0 and volume 3 at x = 4 give x = 3.
  b.com = parts.empty() ? vec3(0) : sum / volume;

  btCollisionShape* shape = nullptr;
  if (parts.size() == 1) {
    // One solid: its own shape, with the body's frame on the solid's (no compound to walk).
    b.children.push_back(MakeShape(parts[0].shape));
    b.childProxy.push_back(parts[0].proxy);
    // Multiplied by the object's rotation in BodyPose, this gives back the solid's own world
    // rotation.
    b.frame = toObject * FrameOf(parts[0].shape);
    shape = b.children.back().get();
  } else {
    // False leaves out the compound's internal bounding tree, so its children are walked one by
    // one.
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(std::max<size_t>(parts.size(), 1)));
    for (const BodyPart& part : parts) {
      std::unique_ptr<btCollisionShape> child = MakeShape(part.shape);
      // The body's origin is its centre of mass, so each child is placed relative to it. The frame
      // stays identity here: the compound's axes are the object's.
      const vec3 origin = toObject * (part.shape.center - objectPosition) - b.com;
      b.compound->addChildShape(btTransform(Bt(toObject * FrameOf(part.shape)), Bt(origin)), child.get());
      b.children.push_back(std::move(child));
      b.childProxy.push_back(part.proxy);
    }
    if (parts.empty()) {
      // Something must stand for the body; the filter keeps it out of every pair.
      b.children.push_back(std::make_unique<btSphereShape>(0.5f));
      b.compound->addChildShape(btTransform::getIdentity(), b.children.back().get());
    }
    shape = b.compound.get();
  }
  btVector3 inertia(0, 0, 0);
  // Computed for a mass of 1 and multiplied by the real mass where it is used.
  shape->calculateLocalInertia(1, inertia);
  const float floor = 1e-4f;  // keeps flat or tiny bodies from spinning without bound
  b.unitInertia = btVector3(std::max(inertia.x(), floor), std::max(inertia.y(), floor), std::max(inertia.z(), floor));

  // There is no motion state; poses are written to and read from the body's world transform
  // directly.
  btRigidBody::btRigidBodyConstructionInfo info(params.kinematic ? 0 : params.mass, nullptr, shape,
                                                params.kinematic ? btVector3(0, 0, 0) : b.unitInertia * params.mass);
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(parts.empty() ? kBodyWithoutSolids : kBody);
  b.body->setUserIndex2(slot);
  b.body->setSleepingThresholds(0.2f, 0.2f);
  const btTransform pose = Impl::BodyPose(b, objectPosition, objectRotation);
  b.body->setWorldTransform(pose);
  // With both transforms equal, a kinematic body starts without a velocity derived from its
  // placement.
  b.body->setInterpolationWorldTransform(pose);
  // Has to come before AddToWorld, because the kinematic and gravity flags decide how Bullet takes
  // the body in and which pairs the filter allows.
  m.ApplyParams(b);
  if (!params.kinematic) {
    b.body->setLinearVelocity(Bt(velocity));
    b.body->setAngularVelocity(Bt(angularVelocity));
  }
  m.AddToWorld(b);
}

bool BulletScene::Rescale(int32_t slot, vec3 objectScale) {
  Impl::BodyEntry* b = impl_->Body(slot);
  // False tells the caller that the body was left as it is and has to be rebuilt with BuildBody
  // instead. A body without solids ends here too.
  if (!b || b->childProxy.empty()) return false;
  vec3 ratio{1};
  for (int i = 0; i < 3; ++i) {
    if (b->builtScale[i] < kMinSize) return false;
    ratio[i] = objectScale[i] / b->builtScale[i];
    // Built at scale 2, a scale of 3 gives 1.5 and passes, while 5 gives 2.5 and does not. The
    // negated test also turns away a NaN.
    if (!(ratio[i] >= 0.5f && ratio[i] <= 2.0f)) return false;  // far from the build: remake
  }
  btCollisionShape* shape = b->compound ? static_cast<btCollisionShape*>(b->compound.get()) : b->children[0].get();
  if (!b->compound) {
    // A lone solid scales in its own frame; only an even scale keeps its shape.
    if (std::max({ratio.x, ratio.y, ratio.z}) > 1.001f * std::min({ratio.x, ratio.y, ratio.z})) return false;
    shape->setLocalScaling(btVector3(ratio.x, ratio.x, ratio.x));
  } else {
    // A compound's axes are the object's, so it can take a different factor on each axis.
    shape->setLocalScaling(Bt(ratio));
  }
  // This also scales the centre of mass offset, but the body itself is not moved. With an offset
  // other than zero, ReadPose reports a shifted object until PlaceBody sets the pose again.
  b->ratio = ratio;
  btVector3 inertia(0, 0, 0);
  shape->calculateLocalInertia(1, inertia);
  b->unitInertia = btVector3(std::max(inertia.x(), 1e-4f), std::max(inertia.y(), 1e-4f), std::max(inertia.z(), 1e-4f));
  // A kinematic body keeps its zero mass; the new unit inertia waits for a switch to dynamic.
  if (!b->params.kinematic) {
    b->body->setMassProps(b->params.mass, b->unitInertia * b->params.mass);
    b->body->updateInertiaTensor();
  }
  impl_->world.updateSingleAabb(b->body.get());
  return true;
}

void BulletScene::RemoveBody(int32_t slot) {
  Impl& m = *impl_;
  Impl::BodyEntry* b = m.Body(slot);
  if (!b) return;
  assert(!m.HasJoints(slot));
  m.world.removeRigidBody(b->body.get());
  *b = Impl::BodyEntry{};
}

bool BulletScene::HasBody(int32_t slot) const { return impl_->Body(slot) != nullptr; }

void BulletScene::SetParams(int32_t slot, const BodyParams& params) {
  Impl& m = *impl_;
  Impl::BodyEntry* b = m.Body(slot);
  if (!b) return;
  // A kinematic switch or a new layer changes which pairs may exist: find them again.
  const bool refilter = params.kinematic != b->params.kinematic || params.layer != b->params.layer;
  // Taken out before its flags change, since Bullet sorts bodies into static and moving ones as
  // they are added.
  if (refilter) m.world.removeRigidBody(b->body.get());
  b->params = params;
  m.ApplyParams(*b);
  if (refilter) m.AddToWorld(*b);
}

void BulletScene::PlaceBody(int32_t slot, vec3 objectPosition, quat objectRotation) {
  Impl::BodyEntry* b = impl_->Body(slot);
  if (!b) return;
  const btTransform pose = Impl::BodyPose(*b, objectPosition, objectRotation);
  b->body->setWorldTransform(pose);
  // For a kinematic body the old interpolation pose is left in place: Bullet derives its velocity
  // from the difference, and so it pushes what it meets. A dynamic body is teleported, with both
  // poses set and no velocity gained.
  if (!b->params.kinematic) {
    b->body->setInterpolationWorldTransform(pose);
    b->body->activate(true);
  }
  impl_->world.updateSingleAabb(b->body.get());
}

void BulletScene::ReadPose(int32_t slot, vec3& objectPosition, quat& objectRotation) const {
  const Impl::BodyEntry* b = impl_->Body(slot);
  const btTransform& t = b->body->getWorldTransform();
  // Undoes BodyPose. The rotation comes first because the position needs it to turn the offset,
  // and normalising keeps rounding from building up.
  objectRotation = glm::normalize(Glm(t.getRotation()) * glm::conjugate(b->frame));
  objectPosition = Glm(t.getOrigin()) - objectRotation * (b->com * b->ratio);
}

// The slot must hold a body here, as in ReadPose and the velocity calls below; Push, Torque, Awake
// and Wake accept an empty one.
vec3 BulletScene::CenterOfMass(int32_t slot) const { return Glm(impl_->Body(slot)->body->getCenterOfMassPosition()); }

vec3 BulletScene::Velocity(int32_t slot) const { return Glm(impl_->Body(slot)->body->getLinearVelocity()); }
vec3 BulletScene::AngularVelocity(int32_t slot) const { return Glm(impl_->Body(slot)->body->getAngularVelocity()); }

void BulletScene::SetVelocity(int32_t slot, vec3 v) {
  Impl::BodyEntry* b = impl_->Body(slot);
  // A kinematic body's velocity comes from the moves made with PlaceBody, so a set value is
  // ignored.
  if (b->params.kinematic) return;
  b->body->setLinearVelocity(Bt(v));
  b->body->activate(true);
}

void BulletScene::SetAngularVelocity(int32_t slot, vec3 w) {
  Impl::BodyEntry* b = impl_->Body(slot);
  if (b->params.kinematic) return;
  b->body->setAngularVelocity(Bt(w));
  b->body->activate(true);
}

void BulletScene::Push(int32_t slot, vec3 amount, ForceMode mode, bool atPoint, vec3 point) {
  Impl::BodyEntry* b = impl_->Body(slot);
  if (!b || b->params.kinematic) return;
  btRigidBody& body = *b->body;
  body.activate(true);
  // The arm from the centre of mass to the point; a zero arm pushes without spinning the body.
  const btVector3 rel = atPoint ? Bt(point) - body.getCenterOfMassPosition() : btVector3(0, 0, 0);
  const float mass = b->params.mass;
  // Forces collect until the next Step, impulses change the velocity at once. The two modes that
  // ignore mass multiply by it so that it cancels: acceleration 3 on 4 kg is applied as force 12.
  switch (mode) {
    case ForceMode::Force:
      body.applyForce(Bt(amount), rel);
      break;
    case ForceMode::Acceleration:
      body.applyForce(Bt(amount * mass), rel);
      break;
    case ForceMode::Impulse:
      body.applyImpulse(Bt(amount), rel);
      break;
    case ForceMode::VelocityChange:
      body.applyImpulse(Bt(amount * mass), rel);
      break;
  }
}

void BulletScene::Torque(int32_t slot, vec3 amount, ForceMode mode) {
  Impl::BodyEntry* b = impl_->Body(slot);
  if (!b || b->params.kinematic) return;
  btRigidBody& body = *b->body;
  body.activate(true);
  // Bullet stores the inverse tensor, so it is inverted back to turn an angular acceleration into
  // the torque that causes it.
  const btMatrix3x3 inertiaWorld = body.getInvInertiaTensorWorld().inverse();
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(Bt(amount));
      break;
    case ForceMode::Acceleration:
      body.applyTorque(inertiaWorld * Bt(amount));
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(Bt(amount));
      break;
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + Bt(amount));
      break;
  }
}

// False for an empty slot. Kinematic bodies report true, since their deactivation is disabled.
bool BulletScene::Awake(int32_t slot) const {
  const Impl::BodyEntry* b = impl_->Body(slot);
  return b && b->body->isActive();
}

void BulletScene::Wake(int32_t slot) {
  if (Impl::BodyEntry* b = impl_->Body(slot); b && !b->params.kinematic) b->body->activate(true);
}

int BulletScene::bodyCount() const {
  int n = 0;
  for (const Impl::BodyEntry& b : impl_->bodies) n += b.body ? 1 : 0;
  return n;
}

// ------------------------------------------------------------------------------- joints

int32_t BulletScene::AddJoint(const JointParams& p) {
  Impl& m = *impl_;
  Impl::BodyEntry* a = m.Body(p.bodyA);
  Impl::BodyEntry* b = p.bodyB >= 0 ? m.Body(p.bodyB) : nullptr;
  // An empty slot on either side makes no joint and returns -1.
  if (!a || (p.bodyB >= 0 && !b)) return -1;

  // Anchors and frames arrive in world space, while Bullet wants them relative to each body's
  // centre of mass. They are converted with the current poses, so the bodies must already stand
  // where the joint should hold them: a centre at (0, 2, 0), unrotated, and an anchor at (0, 3, 0)
  // give (0, 1, 0).
  const btTransform frameA = a->body->getCenterOfMassTransform().inverse() * btTransform(Bt(p.frameA), Bt(p.anchorA));
  // Held to the world: Bullet's fixed body, whose frame is the world's.
  btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
  const btTransform worldB(Bt(p.frameB), Bt(p.anchorB));
  const btTransform frameB = b ? b->body->getCenterOfMassTransform().inverse() * worldB : worldB;
  std::unique_ptr<btTypedConstraint> c;
  if (p.kind == 0) {
    auto h = std::make_unique<btHingeConstraint>(*a->body, bodyB, frameA, frameB);
    // A hinge without limits turns freely. The cone-twist joint below takes its three limits
    // whatever useLimits says.
    if (p.useLimits) h->setLimit(p.limits[0], p.limits[1]);
    c = std::move(h);
  } else {
    auto ct = std::make_unique<btConeTwistConstraint>(*a->body, bodyB, frameA, frameB);
    // Bullet's first swing is about the frame's z, its second about y (the swing axis).
    ct->setLimit(p.limits[1], p.limits[0], p.limits[2]);
    c = std::move(ct);
  }
  // Bullet's flag asks whether to disable collisions between the linked bodies, hence the
  // negation.
  m.world.addConstraint(c.get(), !p.enableCollision);
  a->body->activate(true);
  if (b) b->body->activate(true);

  int32_t id;
  // Removed ids are used again, last freed first, so a caller must forget an id once it has
  // removed the joint.
  if (!m.freeJoints.empty()) {
    id = m.freeJoints.back();
    m.freeJoints.pop_back();
  } else {
    id = static_cast<int32_t>(m.joints.size());
    m.joints.emplace_back();
  }
  m.joints[static_cast<size_t>(id)] = {std::move(c), p.bodyA, p.bodyB};
  return id;
}

void BulletScene::RemoveJoint(int32_t id) {
  Impl& m = *impl_;
  if (id < 0 || id >= static_cast<int32_t>(m.joints.size())) return;
  Impl::JointEntry& j = m.joints[static_cast<size_t>(id)];
  // The world and the linked bodies still refer to the constraint, so it is taken out before the
  // reset below frees it.
  if (j.constraint) m.world.removeConstraint(j.constraint.get());
  j = Impl::JointEntry{};
  m.freeJoints.push_back(id);
}

}  // namespace eh::physics
