// The physics costs a wave depends on, on a level of about 100 x 100 m:
//   BM_FixedStep        one fixed step with 500 dynamic bodies, all awake, and 150 trigger zones
//   BM_ControllerMoves  one frame of 1,000 character-controller moves among 60 obstacles
//   BM_OverlapSphere    one overlap-sphere query of radius 10 among 1,000 colliders
// BM_ControllerMovesOnBulletQueries (bullet_walkers.cpp) makes the same 1,000 moves with
// Bullet's contact queries instead of our own solver: the measurement behind that choice.
// BM_FixedStepInAWave is for sizing a wave: the step with 1,000 zombies (controller plus a
// trigger volume each) that walked since the last one, 150 zones and 100 pieces of debris.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/random.h"
#include "engine/core/runner.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "physics/level.h"

namespace eh {
namespace {

// Counts what a zone hears, so reports are delivered to someone.
struct ZoneCounter : Component {
  int64_t heard = 0;
  void OnTriggerEnter(Collider&) override { ++heard; }
  void OnTriggerStay(Collider&) override { ++heard; }
  void OnTriggerExit(Collider&) override { ++heard; }
};

void BM_FixedStep(benchmark::State& state) {
  Runner runner;
  Scene& s = runner.scene();
  Random random(5);
  bench::BuildLevel(s, random, /*walls=*/true);
  std::vector<ZoneCounter*> zones;
  for (int i = 0; i < 150; ++i) {
    GameObject& zone = s.CreateObject("Zone");
    zone.transform().SetPosition({random.Range(-45.0f, 45.0f), 1, random.Range(-45.0f, 45.0f)});
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetSize({random.Range(2.0f, 5.0f), 2, random.Range(2.0f, 5.0f)});
    box.SetTrigger(true);
    zones.push_back(&zone.AddComponent<ZoneCounter>());
  }
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 500; ++i) {
    GameObject& o = s.CreateObject("Piece");
    o.transform().SetPosition({random.Range(-45.0f, 45.0f), random.Range(1.0f, 8.0f), random.Range(-45.0f, 45.0f)});
    o.transform().SetRotation(random.Rotation());
    if (i % 3 == 0) {
      o.AddComponent<SphereCollider>().SetRadius(random.Range(0.2f, 0.5f));
    } else if (i % 3 == 1) {
      o.AddComponent<BoxCollider>().SetSize(vec3(random.Range(0.3f, 0.9f)));
    } else {
      auto& c = o.AddComponent<CapsuleCollider>();
      c.SetRadius(0.25f);
      c.SetHeight(random.Range(0.6f, 1.4f));
    }
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetVelocity({random.Range(-3.0f, 3.0f), 0, random.Range(-3.0f, 3.0f)});
    bodies.push_back(&rb);
  }
  PhysicsWorld& world = PhysicsWorld::Get(s);
  runner.Advance(2);  // the pieces land and spread out among the zones
  const Time& time = runner.time();
  for (auto _ : state) {
    state.PauseTiming();
    // Everything awake: the worst case, a moment after a blast.
    for (Rigidbody* rb : bodies) rb->WakeUp();
    state.ResumeTiming();
    world.FixedStep(time);
  }
  int64_t heard = 0;
  for (ZoneCounter* z : zones) heard += z->heard;
  state.counters["reports_per_step"] =
      benchmark::Counter(static_cast<double>(heard), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMicrosecond);

void BM_ControllerMoves(benchmark::State& state) {
  Runner runner({.frameTime = 1.0f / 60});
  Scene& s = runner.scene();
  Random random(9);
  bench::BuildLevel(s, random, /*walls=*/false);
  std::vector<bench::Walker> walkers;
  for (const vec3& p : bench::FreeSpots(random, 1000)) {
    GameObject& z = s.CreateObject("Zombie");
    z.transform().SetPosition(p + vec3(0, 0.9f, 0));
    auto& cc = z.AddComponent<CharacterController>();
    cc.SetRadius(0.4f);
    cc.SetHeight(1.8f);
    walkers.push_back({&cc, bench::RandomHeading(random)});
  }
  runner.Frame();  // deltaTime is a frame's now
  for (auto& w : walkers) w.controller->SimpleMove(vec3(0));
  for (auto _ : state) {
    for (bench::Walker& w : walkers) {
      w.controller->SimpleMove(w.heading * 2.0f);
      if (w.controller->collisionFlags() & kCollidedSides) w.heading = bench::RandomHeading(random);
    }
  }
  state.counters["per_move"] = benchmark::Counter(
      static_cast<double>(walkers.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ControllerMoves)->Unit(benchmark::kMicrosecond);

void BM_FixedStepInAWave(benchmark::State& state) {
  Runner runner({.frameTime = 1.0f / 60});
  Scene& s = runner.scene();
  Random random(21);
  bench::BuildLevel(s, random, /*walls=*/false);
  for (int i = 0; i < 150; ++i) {
    GameObject& zone = s.CreateObject("Zone");
    zone.transform().SetPosition({random.Range(-45.0f, 45.0f), 1, random.Range(-45.0f, 45.0f)});
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetSize({random.Range(2.0f, 5.0f), 2, random.Range(2.0f, 5.0f)});
    box.SetTrigger(true);
    zone.AddComponent<ZoneCounter>();
  }
  for (int i = 0; i < 100; ++i) {
    GameObject& o = s.CreateObject("Debris");
    o.transform().SetPosition({random.Range(-45.0f, 45.0f), random.Range(0.5f, 3.0f), random.Range(-45.0f, 45.0f)});
    o.AddComponent<BoxCollider>().SetSize(vec3(0.4f));
    o.AddComponent<Rigidbody>();
  }
  std::vector<bench::Walker> walkers;
  for (const vec3& p : bench::FreeSpots(random, 1000)) {
    GameObject& z = s.CreateObject("Zombie");
    z.SetLayer(11);
    z.transform().SetPosition(p + vec3(0, 0.9f, 0));
    auto& cc = z.AddComponent<CharacterController>();
    cc.SetRadius(0.4f);
    cc.SetHeight(1.8f);
    GameObject& reach = s.CreateObject("Reach", &z.transform());
    auto& trigger = reach.AddComponent<SphereCollider>();
    trigger.SetRadius(0.8f);
    trigger.SetTrigger(true);
    walkers.push_back({&cc, bench::RandomHeading(random)});
  }
  PhysicsWorld& world = PhysicsWorld::Get(s);
  runner.Advance(1);
  const Time& time = runner.time();
  int64_t step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Back and forth over a metre, so the crowd looks the same however long the run.
    const float way = (step++ / 30) % 2 == 0 ? 2.0f : -2.0f;
    for (bench::Walker& w : walkers) w.controller->SimpleMove(w.heading * way);
    state.ResumeTiming();
    world.FixedStep(time);
  }
}
BENCHMARK(BM_FixedStepInAWave)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
  Runner runner;
  Scene& s = runner.scene();
  Random random(13);
  for (int i = 0; i < 1000; ++i) {
    GameObject& o = s.CreateObject("Thing");
    o.SetLayer(i % 4 == 0 ? 11 : (i % 4 == 1 ? 22 : 8));
    o.transform().SetPosition({random.Range(-50.0f, 50.0f), random.Range(0.0f, 2.0f), random.Range(-50.0f, 50.0f)});
    o.transform().SetRotation(EulerDegrees(0, random.Range(0.0f, 360.0f), 0));
    if (i % 3 == 0) {
      o.AddComponent<SphereCollider>().SetRadius(0.5f);
    } else if (i % 3 == 1) {
      o.AddComponent<BoxCollider>().SetSize({1, 2, 1});
    } else {
      o.AddComponent<CapsuleCollider>().SetTrigger(i % 2 == 0);
    }
  }
  PhysicsWorld& world = PhysicsWorld::Get(s);
  std::vector<vec3> centers;
  for (int i = 0; i < 256; ++i) centers.push_back({random.Range(-50.0f, 50.0f), 1, random.Range(-50.0f, 50.0f)});
  std::vector<Collider*> found;
  size_t k = 0;
  int64_t total = 0;
  const LayerMask zombies = LayerBit(11) | LayerBit(22);
  for (auto _ : state) {
    world.OverlapSphere(centers[k++ & 255], 10, zombies, found);
    benchmark::DoNotOptimize(found.data());
    total += static_cast<int64_t>(found.size());
  }
  state.counters["found"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace eh

BENCHMARK_MAIN();
