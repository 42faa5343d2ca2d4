/*
 * Finds the contacts between one capsule and one box. Each call turns both bodies' world
 * transforms into a core segment and a plain box and stops early when they are out of reach.
 * Otherwise it measures a few points of the core against the box's surface and hands the hits to
 * Bullet's result. The manifold is either passed in at creation or fetched from the dispatcher,
 * and only a fetched one is released here. The swapped flag, fixed at creation, tells which body
 * is the capsule.
 */
#include "engine/physics/capsule_box_algorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <new>

#include "engine/physics/shape_geometry.h"

namespace eh::physics {
namespace {

vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 Bt(vec3 v) { return {v.x, v.y, v.z}; }

// The point of the box's surface nearest to `p` and the outward direction there, also when
// `p` lies inside (then the nearest face's).
void SurfacePoint(const WorldShape& box, vec3 p, vec3& onBox, vec3& normal, float& distance) {
  // The axes are unit length and at right angles, so the transpose is the inverse rotation.
  const glm::mat3 toLocal = glm::transpose(box.axes);
  const vec3 local = toLocal * (p - box.center);
  const vec3 clamped = glm::clamp(local, -box.half, box.half);
  const vec3 d = local - clamped;
  const float len = glm::length(d);
  // Below this length the offset gives no usable direction, so a point on the surface is handled
  // like one inside.
  if (len > 1e-6f) {
    onBox = box.center + box.axes * clamped;
    normal = box.axes * (d / len);
    distance = len;
    return;
  }
  // Inside, the face with the smallest gap wins. With half sizes (1, 2, 3) and local (0.8, 0, 0)
  // the gaps are 0.2, 2 and 3, so the x face is chosen and the distance is -0.2.
  int axis = 0;
  float least = INFINITY;
  for (int i = 0; i < 3; ++i) {
    const float gap = box.half[i] - std::abs(local[i]);
    if (gap < least) least = gap, axis = i;
  }
  vec3 face = local;
  // Zero counts as the positive side, so a point at the very centre still gets a unit normal.
  const float side = local[axis] >= 0 ? 1.0f : -1.0f;
  face[axis] = side * box.half[axis];
  onBox = box.center + box.axes * face;
  normal = box.axes[axis] * side;
  distance = -least;
}

}  // namespace

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(btPersistentManifold* manifold,
                                         const btCollisionAlgorithmConstructionInfo& info,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         bool swapped)
    : btActivatingCollisionAlgorithm(info, body0, body1), manifold_(manifold), swapped_(swapped) {
  const btCollisionObject* capsule = (swapped ? body1 : body0)->getCollisionObject();
  const btCollisionObject* box = (swapped ? body0 : body1)->getCollisionObject();
  // The capsule goes first whatever the order of the pair, which is the order the contact normals
  // below rely on.
  if (!manifold_ && m_dispatcher->needsCollision(capsule, box)) {
    manifold_ = m_dispatcher->getNewManifold(capsule, box);
    ownManifold_ = true;
  }
}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
  if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo&, btManifoldResult* result) {
  // There is no manifold when none was passed in and the dispatcher refused the pair at creation.
  if (!manifold_) return;
  result->setPersistentManifold(manifold_);
  const btCollisionObjectWrapper* capsuleWrap = swapped_ ? body1 : body0;
  const btCollisionObjectWrapper* boxWrap = swapped_ ? body0 : body1;
  const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
  const auto* boxShape = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());

  const btTransform& ct = capsuleWrap->getWorldTransform();
  btVector3 up(0, 0, 0);
  // Bullet's half height leaves out the caps, so a and b are the centres of the two end balls.
  up[capsule->getUpAxis()] = capsule->getHalfHeight();
  const vec3 a = Glm(ct * -up), b = Glm(ct * up);
  const float radius = capsule->getRadius();
  const btTransform& bt = boxWrap->getWorldTransform();
  const btMatrix3x3& r = bt.getBasis();
  const glm::mat3 axes(Glm(r.getColumn(0)), Glm(r.getColumn(1)), Glm(r.getColumn(2)));
  // Bullet stores a box's half extents less its margin; without adding it back the box would be
  // too small.
  const WorldShape box = WorldShape::Box(Glm(bt.getOrigin()), axes, Glm(boxShape->getHalfExtentsWithMargin()));
  const float reach = manifold_->getContactBreakingThreshold();

  vec3 nearest, onBox;
  const float d2 = ClosestPointsSegmentBox(box, a, b, nearest, onBox);
  if (d2 > (radius + reach) * (radius + reach)) {
    // Old points are still refreshed on the way out, so that contacts which have come apart are
    // dropped.
    if (ownManifold_) result->refreshContactPoints();
    return;
  }
  const vec3 candidates[3] = {a, b, nearest};
  for (int i = 0; i < 3; ++i) {
    // When the nearest point is an end of the core, that end has already been tested and would
    // only give the same contact twice.
    if (i == 2 && (glm::length(nearest - a) < 1e-4f || glm::length(nearest - b) < 1e-4f)) continue;
    vec3 q, n;
    float distance;
    SurfacePoint(box, candidates[i], q, n, distance);
    // An end ball of radius 0.5 whose centre is 0.45 above a face gives -0.05. Small positive gaps
    // up to the breaking threshold are added too.
    const float depth = distance - radius;  // < 0 when sunk in
    if (depth > reach) continue;
    // In the manifold's order (capsule, box) whichever way round the pair came: the result
    // turns it around itself.
    result->addContactPoint(Bt(n), Bt(q), depth);
  }
  if (ownManifold_) result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
  // The object is built in the dispatcher's own memory, so it must be given back to the dispatcher
  // and not deleted.
  return new (memory) CapsuleBoxAlgorithm(info.m_manifold, info, body0, body1, m_swapped);
}

}  // namespace eh::physics
