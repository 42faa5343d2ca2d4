/*
 * Passes settings and steps on to one WorldState and answers spatial queries from its grid and
 * proxies. Overlaps and casts take candidates from the grid, filter them by trigger flag and
 * layer, test the exact shape and then sort, so the order in which the grid visits colliders does
 * not show in the results. Rays and sphere casts share Cast, a ray being a ball of radius 0. These
 * queries reuse lists held by the world, so two of them must not run on it at the same time.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/key_sort.h"
#include "engine/physics/shape_cast.h"
#include "engine/physics/world_state.h"

namespace eh {

PhysicsWorld::PhysicsWorld(Scene& scene) : SceneSystem(scene), state_(std::make_unique<physics::WorldState>(scene)) {}

// Defined here, where WorldState is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(const Time& time) { state_->Step(time.fixedDeltaTime); }

const LayerMatrix& PhysicsWorld::layerMatrix() const { return state_->layers; }

void PhysicsWorld::SetLayerMatrix(const LayerMatrix& matrix) {
  // An equal matrix returns early and spares the refilter.
  if (matrix == state_->layers) return;
  state_->layers = matrix;
  state_->bullet->Refilter();
}

vec3 PhysicsWorld::gravity() const { return state_->gravity; }

void PhysicsWorld::SetGravity(vec3 gravity) {
  if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
    LogError("physics: gravity ({}, {}, {}) is not finite; kept the old one", gravity.x, gravity.y, gravity.z);
    return;
  }
  state_->gravity = gravity;
  state_->bullet->SetGravity(gravity);
}

float PhysicsWorld::cellSize() const { return state_->grid.cellSize(); }

void PhysicsWorld::SetCellSize(float meters) {
  // Written as a negated test so that NaN, which fails every comparison, is refused as well.
  if (!(std::isfinite(meters) && meters > 0)) {
    LogError("physics: grid cell size {} is not a length > 0; kept {}", meters, state_->grid.cellSize());
    return;
  }
  state_->grid.SetCellSize(meters);
}

void PhysicsWorld::SyncTransforms() { state_->Sync(); }

size_t PhysicsWorld::colliderCount() const { return state_->grid.size(); }

size_t PhysicsWorld::bodyCount() const { return static_cast<size_t>(state_->bullet->bodyCount()); }

size_t PhysicsWorld::jointCount() const {
  size_t n = 0;
  // A slot counts only if it has a joint and that joint has been given a Bullet one.
  for (const physics::JointSlot& j : state_->joints) n += j.joint && j.bullet != physics::kNone ? 1 : 0;
  return n;
}

// -------------------------------------------------------------------------------- queries

void PhysicsWorld::OverlapSphere(vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                                 bool includeTriggers) {
  out.clear();
  // !(radius >= 0) catches NaN as well as negative values. A radius of 0 is allowed and tests a
  // point.
  if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y) ||
      !std::isfinite(center.z)) {
    LogError("physics: overlap sphere at ({}, {}, {}) with radius {} is not a sphere; found nothing", center.x,
             center.y, center.z, radius);
    return;
  }
  physics::WorldState& w = *state_;
  // (serial, proxy) in one integer: the sort into entry order is a plain integer sort.
  std::vector<uint64_t>& found = w.found;
  found.clear();
  const physics::Aabb box{center - vec3(radius), center + vec3(radius)};
  // The grid is asked with the box around the sphere, so a candidate may still lie outside the
  // sphere; the cheap filters run before the shape test that decides.
  w.grid.Query(box, [&](int32_t id) {
    const physics::Proxy& p = w.proxies[static_cast<size_t>(id)];
    if (p.trigger && !includeTriggers) return;
    if ((mask & LayerBit(p.object->layer())) == 0) return;
    if (!physics::OverlapSphere(p.shape, center, radius)) return;
    // The serial takes the high half, so it decides the order: serial 2 with proxy 9 sorts before
    // serial 3 with proxy 7.
    found.push_back(uint64_t{p.serial} << 32 | static_cast<uint32_t>(id));
  });
  physics::SortKeys(found, w.sortScratch);
  out.reserve(found.size());
  // The low half gives back the proxy id.
  for (uint64_t f : found) out.push_back(w.proxies[static_cast<size_t>(f & 0xFFFFFFFFu)].collider);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(vec3 center, float radius, LayerMask mask, bool includeTriggers) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, mask, out, includeTriggers);
  return out;
}

// -------------------------------------------------------------------------------- casts

namespace {

bool Finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The stretch [enter, leave] of the ray o + s d (d unit) inside `box`; false when it misses.
bool ClipToBox(vec3 o, vec3 d, const physics::Aabb& box, float& enter, float& leave) {
  // Narrows the stretch one axis at a time. enter and leave are read as well as written, so the
  // caller sets them to the range it wants clipped.
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them: it is either between them all the
    // way or misses the box. This also avoids dividing by zero.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < box.min[i] || o[i] > box.max[i]) return false;
      continue;
    }
    float s0 = (box.min[i] - o[i]) / d[i], s1 = (box.max[i] - o[i]) / d[i];
    // Going in the negative direction the ray meets the max face first, so the two are put in
    // order.
    if (s0 > s1) std::swap(s0, s1);
    enter = std::max(enter, s0);
    leave = std::min(leave, s1);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

bool PhysicsWorld::Cast(vec3 origin, float radius, vec3 direction, float maxDistance, LayerMask mask,
                        bool includeTriggers, bool all, std::vector<RaycastHit>& out) {
  out.clear();
  const float length = glm::length(direction);
  // An infinite maxDistance passes this check on purpose, while NaN and negative distances fail
  // it.
  if (!Finite(origin) || !Finite(direction) || !(length > 0) || !(radius >= 0) || !std::isfinite(radius) ||
      !(maxDistance >= 0)) {
    LogError("physics: cast from ({}, {}, {}) along ({}, {}, {}) with radius {} over {} m is not a cast; found nothing",
             origin.x, origin.y, origin.z, direction.x, direction.y, direction.z, radius, maxDistance);
    return false;
  }
  physics::WorldState& w = *state_;
  if (w.grid.empty()) return false;
  const vec3 dir = direction / length;
  float enter = 0, leave = maxDistance;
  // Clipping to the extent of the grid's contents turns an unlimited distance into a finite one,
  // which the motion below needs. The box grows by the radius because the ball touches things
  // before its centre reaches them.
  if (!ClipToBox(origin, dir, w.grid.extent().Expanded(radius + 0.01f), enter, leave)) return false;
  const physics::WorldShape ball = physics::WorldShape::Sphere(origin, radius);
  // The motion starts at the origin and not at the entry point, so h.t * leave below is the
  // distance from the origin.
  const vec3 motion = dir * leave;
  const float span = leave - enter;
  castHits_.clear();
  float nearest = INFINITY;
  uint32_t nearestSerial = 0;
  w.grid.QueryAlong(origin + dir * enter, origin + motion, radius, [&](int32_t id) -> float {
    const physics::Proxy& p = w.proxies[static_cast<size_t>(id)];
    if (p.trigger && !includeTriggers) return 1;
    if ((mask & LayerBit(p.object->layer())) == 0) return 1;
    physics::CastHit h;
    // A return of 1 leaves the search at its full length, so a collider that is not met does not
    // shorten it.
    if (!physics::Cast(ball, motion, p.shape, h) || h.startedInside) return 1;
    const float distance = h.t * leave;
    if (!all) {
      // Candidates need not come nearest first, so a farther hit can follow a nearer one and is
      // dropped. At equal distance the lower serial wins, and castHits_ holds one entry at most.
      if (distance > nearest || (distance == nearest && p.serial > nearestSerial)) return 1;
      nearest = distance;
      nearestSerial = p.serial;
      castHits_.clear();
    }
    castHits_.push_back({p.serial, RaycastHit{p.collider, h.point, h.normal, distance}});
    // The grid walks only from enter to leave, so the distance is turned into a share of that
    // stretch: with enter 2, leave 10 and a hit at 6 it is 0.5. Collecting all hits keeps the full
    // length, and so does an empty span, which cannot be divided by.
    return all || span <= 0 ? 1.0f : (distance - enter) / span;
  });
  if (castHits_.empty()) return false;
  std::sort(castHits_.begin(), castHits_.end(), [](const auto& x, const auto& y) {
    return x.second.distance != y.second.distance ? x.second.distance < y.second.distance : x.first < y.first;
  });
  out.reserve(castHits_.size());
  for (const auto& h : castHits_) out.push_back(h.second);
  return true;
}

bool PhysicsWorld::Raycast(vec3 origin, vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                           bool includeTriggers) {
  return SphereCast(origin, 0, direction, maxDistance, mask, hit, includeTriggers);
}

bool PhysicsWorld::SphereCast(vec3 origin, float radius, vec3 direction, float maxDistance, LayerMask mask,
                              RaycastHit& hit, bool includeTriggers) {
  std::vector<RaycastHit>& found = castScratch_;
  // hit is written only after a success, so a miss leaves the caller's value as it was.
  if (!Cast(origin, radius, direction, maxDistance, mask, includeTriggers, false, found)) return false;
  hit = found.front();
  return true;
}

void PhysicsWorld::RaycastAll(vec3 origin, vec3 direction, float maxDistance, LayerMask mask,
                              std::vector<RaycastHit>& out, bool includeTriggers) {
  Cast(origin, 0, direction, maxDistance, mask, includeTriggers, true, out);
}

void PhysicsWorld::SphereCastAll(vec3 origin, float radius, vec3 direction, float maxDistance, LayerMask mask,
                                 std::vector<RaycastHit>& out, bool includeTriggers) {
  Cast(origin, radius, direction, maxDistance, mask, includeTriggers, true, out);
}

std::vector<StaticShape> PhysicsWorld::CollectStaticShapes(LayerMask mask) {
  physics::WorldState& w = *state_;
  // Brings in transforms moved since the last step, as the shapes are read straight from the
  // proxies.
  w.Sync();
  std::vector<std::pair<uint32_t, StaticShape>> found;
  for (const physics::Proxy& p : w.proxies) {
    if (!p.collider || p.trigger || p.isController || p.moving()) continue;
    const int layer = p.object->layer();
    if ((mask & LayerBit(layer)) == 0) continue;
    StaticShape s;
    s.kind = p.shape.kind;
    s.center = p.shape.center;
    s.layer = layer;
    s.object = Ref<GameObject>(*p.object);
    if (p.shape.kind == ColliderShape::Box) {
      // Normalized because the axes may carry rounding errors and the result has to be a unit
      // quaternion.
      s.rotation = glm::normalize(glm::quat_cast(p.shape.axes));
      s.halfExtents = p.shape.half;
    } else {
      s.radius = p.shape.radius;
      const vec3 d = p.shape.b - p.shape.a;
      const float length = glm::length(d);
      if (p.shape.kind == ColliderShape::Capsule) {
        // Turns the up axis onto the line from a to b. When the ends coincide there is no
        // direction to turn to, so the rotation stays identity.
        s.rotation = length > kEpsilon ? glm::rotation(kUp, d / length) : quat(1, 0, 0, 0);
        // The height includes both round ends: a segment of 1 m with radius 0.5 m gives 2 m.
        s.height = length + 2 * s.radius;
      }
    }
    found.emplace_back(p.serial, s);
  }
  // The proxies are walked in slot order, so sorting by serial is what gives entry order.
  std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<StaticShape> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

}  // namespace eh
