// The controller walk of BM_ControllerMoves done on Bullet's queries: the same level, the same
// collide-and-slide (steps of half the radius, four push-out passes, gravity while airborne),
// but every contact comes from btCollisionWorld::contactTest against the static level and the
// other walkers. Kept to show why the controllers use a solver of their own.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "physics/level.h"

namespace eh {
namespace {

btVector3 Bt(vec3 v) { return {v.x, v.y, v.z}; }

class BulletWalkers {
 public:
  // The ground box is given by half extents: 110 x 1 x 110 m, centred at y = -0.5, so its top lies
  // at y = 0.
  BulletWalkers() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
    AddStatic(std::make_unique<btBoxShape>(btVector3(55, 0.5f, 55)), {0, -0.5f, 0}, 0);
    for (const bench::Obstacle& o : bench::Obstacles()) {
      if (o.box) {
        AddStatic(std::make_unique<btBoxShape>(Bt(o.size * 0.5f)), o.center, o.yawDegrees);
      } else {
        // Bullet measures a capsule's height between the centres of its end spheres, so both radii
        // come off: a 6 m trunk of radius 0.4 passes 5.2.
        AddStatic(std::make_unique<btCapsuleShape>(o.radius, o.height - 2 * o.radius), o.center, 0);
      }
    }
  }

  void AddWalker(vec3 at, float radius, float height) {
    // The first walker's size makes the shape that the rest share; a later call's height has no
    // effect, and its radius only sets the step length in SimpleMove.
    if (!walkerShape_) walkerShape_ = std::make_unique<btCapsuleShape>(radius, height - 2 * radius);  // all alike
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(walkerShape_.get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
    o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    world_.addCollisionObject(o.get());
    walkers_.push_back({std::move(o), vec3(0), false, radius});
  }

  size_t size() const { return walkers_.size(); }

  // SimpleMove at `speed` for `dt`; returns whether something steep was hit.
  bool SimpleMove(size_t i, vec3 speed, float dt) {
    Walker& w = walkers_[i];
    // A standing walker restarts its fall on each call, yet gravity still presses it about 2.7 mm
    // into the ground at 1/60 s. That overlap is what lets the passes below find the ground and
    // set `grounded` again.
    if (w.grounded) w.fall = vec3(0);
    w.fall += vec3(0, -9.81f, 0) * dt;
    const vec3 motion = vec3(speed.x, 0, speed.z) * dt + w.fall * dt;
    // No step is longer than the radius, and there is at least one, so the division below holds
    // even without motion.
    const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(motion) / w.radius)));
    btTransform t = w.object->getWorldTransform();
    bool sides = false;
    w.grounded = false;
    for (int s = 0; s < steps; ++s) {
      t.setOrigin(t.getOrigin() + Bt(motion / static_cast<float>(steps)));
      for (int pass = 0; pass < 4; ++pass) {
        w.object->setWorldTransform(t);
        world_.updateSingleAabb(w.object.get());
        Deepest cb(w.object.get());
        world_.contactTest(w.object.get(), cb);
        // Contacts that merely come near leave the depth at 0, which ends the passes early.
        if (cb.depth <= 1e-6f) break;
        t.setOrigin(t.getOrigin() + cb.normal * cb.depth);
        // 0.7071 is the cosine of 45 degrees: a push within 45 degrees of straight up counts as
        // ground, any other as something steep.
        if (cb.normal.y() >= 0.7071f) {
          w.grounded = true;
        } else {
          sides = true;
        }
      }
    }
    // The fourth pass may push after its query, so the final place is written back for the walkers
    // that move next to meet.
    w.object->setWorldTransform(t);
    world_.updateSingleAabb(w.object.get());
    if (w.grounded) w.fall = vec3(0);
    return sides;
  }

 private:
  struct Walker {
    // Held by pointer because the world keeps the object's address, which must not change when
    // `walkers_` grows.
    std::unique_ptr<btCollisionObject> object;
    vec3 fall;
    bool grounded;
    float radius;
  };
  // The deepest contact of one query, as a push for the walker.
  struct Deepest : btCollisionWorld::ContactResultCallback {
    explicit Deepest(const btCollisionObject* self) : self(self) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      // Bullet reports overlap as a negative distance; flipped, a positive depth is how far to
      // push.
      const float d = -cp.getDistance();
      if (d > depth) {
        depth = d;
        // The normal points from B towards A, so it is negated when the walker is B; either way
        // the push leads out of the obstacle.
        normal = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      }
      return 0;
    }
    const btCollisionObject* self;
    float depth = 0;
    btVector3 normal{0, 1, 0};
  };

  void AddStatic(std::unique_ptr<btCollisionShape> shape, vec3 at, float yawDegrees) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    btQuaternion q;
    q.setEulerZYX(0, glm::radians(yawDegrees), 0);
    o->setWorldTransform(btTransform(q, Bt(at)));
    world_.addCollisionObject(o.get());
    // The object refers to its shape by plain pointer, so the shape is kept here; moving the
    // unique_ptr leaves its address unchanged.
    shapes_.push_back(std::move(shape));
    statics_.push_back(std::move(o));
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  // Constructed from the three members above, so it has to stay declared after them.
  btCollisionWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::unique_ptr<btCollisionShape> walkerShape_;
  std::vector<Walker> walkers_;
};

void BM_ControllerMovesOnBulletQueries(benchmark::State& state) {
  // Same seed and order of draws as BM_ControllerMoves, whose BuildLevel takes nothing from its
  // generator, so both runs start with the same spots and headings.
  Random random(9);
  BulletWalkers walkers;
  std::vector<vec3> headings;
  for (const vec3& p : bench::FreeSpots(random, 1000)) {
    walkers.AddWalker(p + vec3(0, 0.9f, 0), 0.4f, 1.8f);
    headings.push_back(bench::RandomHeading(random));
  }
  const float dt = 1.0f / 60;
  // One untimed move without speed settles the walkers on the ground before measuring.
  for (size_t i = 0; i < walkers.size(); ++i) walkers.SimpleMove(i, vec3(0), dt);
  for (auto _ : state) {
    for (size_t i = 0; i < walkers.size(); ++i) {
      if (walkers.SimpleMove(i, headings[i] * 2.0f, dt)) headings[i] = bench::RandomHeading(random);
    }
  }
  // Walkers times iterations over time, inverted: the time of a single move.
  state.counters["per_move"] = benchmark::Counter(
      static_cast<double>(walkers.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ControllerMovesOnBulletQueries)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace eh
