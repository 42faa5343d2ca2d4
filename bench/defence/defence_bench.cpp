// One frame of a wave on level 1 with a fixed step in it, 100 and 1,000 zombies walking to the
// campfire around the base's obstacles: their path requests (every zombie, every step), the
// physics step with their controllers and triggers, their walking, their animations. With
// turrets (BM_WaveFrameTurrets): 30 of the six kinds in turn, at both built levels, around the
// campfire, searching, turning and firing, their projectiles in flight (swept against the
// zombies), the explosions and flames, and the deaths they cause (rag dolls, gold, bars).
//
// The machine the benchmarks run on is shared, so the frame is measured twice: as wall time and
// as the main thread's own CPU time, which a busy machine does not stretch.
//
// Counters, over 5 s of game time at 50 frames a second (one fixed step each):
//   cpu_ms      the frame's main-thread CPU time, median (the figure to hold to the budget)
//   cpu_p90_ms  the same, 90th percentile
//   wall_ms     the frame's wall time, median
//   physics_ms  of the frame, the physics step: bodies, trigger and contact reports (wall, mean)
//   paths_ms    the path service on the main thread: taking up the step's requests before
//               the physics step, then waiting for and delivering the answers (wall, mean); a
//               big batch is solved by other threads while the physics steps
//   walk_ms     Update: the zombies' walks, nearly all of it their controllers' moves (wall, mean)
//   anim_ms     the animators' posing (wall, mean)
//   rss_mb      resident memory of the process with the wave in the world
//   allocs      heap allocations a frame, path_allocs of them the path service's
//   zombies     zombies alive at the end (some reach the campfire and attack it)
// and with turrets:
//   fixed_ms    of the frame, every FixedUpdate (the turrets' searches and shots, the zombies'
//               path requests) before the physics step (wall, mean)
//   shots       projectiles fired a frame, in_flight the projectiles in the air (mean)
//   deaths      zombies killed a frame (mean)
//
//   build/bench/defence/bench_defence --benchmark_counters_tabular=true
//   build/bench/defence/bench_defence --screenshot wave.png [--seconds 6]   (a picture of a wave)
//   build/bench/defence/bench_defence --screenshot gun.png --kind GUN      (a turret firing)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "support/allocation_count.h"
#include "defence/wave_scene.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene_system.h"
#include "engine/nav/path_service.h"
#include "game/defence/bullet.h"
#include "game/defence/turret.h"

namespace eh::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Stamps the time at its place among the scene's systems.
template <int Tag>
class Stamp : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  void FixedStep(const Time&) override {
    fixed = Clock::now();
    fixedAllocations = AllocationCount();
  }
  void Frame(const Time&) override { frame = Clock::now(); }
  Clock::time_point fixed, frame;
  size_t fixedAllocations = 0;
};

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// [ms] CPU time of the calling thread.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

constexpr int kAnimatorOrder = system_order::kTweens + 10;  // where the animators advance

int Projectiles(Scene& s) {
  int n = 0;
  for (GameObject* root : s.roots()) n += root->GetComponent<game::Bullet>() && !root->isDestroying();
  return n;
}

int ShotsSoFar(Scene& s) {
  int n = 0;
  for (GameObject* root : s.roots()) {
    for (const game::Turret* t : root->GetComponentsInChildren<game::Turret>()) n += t->shootsAmount;
  }
  return n;
}

void RunWave(benchmark::State& state, int zombies, int workers, int turrets) {
  SetLogLevel(LogLevel::Warn);
  std::vector<double> cpu, wall;
  double physicsMs = 0, pathsMs = 0, walkMs = 0, animMs = 0, fixedMs = 0, rss = 0, allocations = 0, pathAllocations = 0,
         inFlight = 0;
  int alive = 0, shots = 0, deaths = 0;
  for (auto _ : state) {
    WaveScene wave;
    std::string error;
    if (!wave.Load(AssetsDir(), error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    Scene& s = wave.scene();
    nav::PathService::Of(s).Configure({.workerThreads = workers});
    auto& beforePhysics = s.GetOrAddSystem<Stamp<0>>(system_order::kPhysics - 1);
    auto& afterPhysics = s.GetOrAddSystem<Stamp<1>>(system_order::kPhysics + 1);
    auto& beforeBatch = s.GetOrAddSystem<Stamp<8>>(system_order::kPathBatch - 1);
    auto& afterBatch = s.GetOrAddSystem<Stamp<9>>(system_order::kPathBatch + 1);
    auto& beforePaths = s.GetOrAddSystem<Stamp<2>>(system_order::kNavigation - 1);
    auto& afterPaths = s.GetOrAddSystem<Stamp<3>>(system_order::kNavigation + 1);
    auto& stepEnd = s.GetOrAddSystem<Stamp<4>>(1 << 20);          // after every system of the fixed step
    auto& frameSystems = s.GetOrAddSystem<Stamp<5>>(-(1 << 20));  // after Update and the routines
    auto& beforeAnim = s.GetOrAddSystem<Stamp<6>>(kAnimatorOrder - 1);
    auto& afterAnim = s.GetOrAddSystem<Stamp<7>>(kAnimatorOrder + 1);
    wave.AddZombies(zombies, 42);
    // Half the turrets at each built level.
    wave.AddTurrets(turrets / 2, 2, 5);
    wave.AddTurrets(turrets - turrets / 2, 1, 6);
    wave.runner().Advance(1);  // every zombie on its way, with a path
    rss = ResidentMegabytes();
    const int aliveBefore = wave.liveZombies();
    const int shotsBefore = ShotsSoFar(s);
    const int steps = 250;
    double total = 0;
    for (int i = 0; i < steps; ++i) {
      const double c0 = ThreadCpuMs();
      const size_t a0 = AllocationCount();
      const auto t0 = Clock::now();
      wave.runner().Frame();
      const auto t1 = Clock::now();
      allocations += static_cast<double>(AllocationCount() - a0);
      pathAllocations += static_cast<double>(afterPaths.fixedAllocations - beforePaths.fixedAllocations +
                                             afterBatch.fixedAllocations - beforeBatch.fixedAllocations);
      cpu.push_back(ThreadCpuMs() - c0);
      wall.push_back(Ms(t0, t1));
      total += Ms(t0, t1);
      physicsMs += Ms(beforePhysics.fixed, afterPhysics.fixed);
      pathsMs += Ms(beforeBatch.fixed, afterBatch.fixed) + Ms(beforePaths.fixed, afterPaths.fixed);
      walkMs += Ms(stepEnd.fixed, frameSystems.frame);
      animMs += Ms(beforeAnim.frame, afterAnim.frame);
      fixedMs += Ms(t0, beforeBatch.fixed);
      if (turrets > 0) inFlight += Projectiles(s);
    }
    alive = wave.liveZombies();
    deaths = aliveBefore - alive;
    shots = ShotsSoFar(s) - shotsBefore;
    state.SetIterationTime(total / 1000.0 / steps);
  }
  const double n = static_cast<double>(wall.size());
  state.counters["cpu_ms"] = Quantile(cpu, 0.5);
  state.counters["cpu_p90_ms"] = Quantile(cpu, 0.9);
  state.counters["wall_ms"] = Quantile(wall, 0.5);
  state.counters["physics_ms"] = physicsMs / n;
  state.counters["paths_ms"] = pathsMs / n;
  state.counters["walk_ms"] = walkMs / n;
  state.counters["anim_ms"] = animMs / n;
  state.counters["rss_mb"] = rss;
  state.counters["allocs"] = allocations / n;
  state.counters["path_allocs"] = pathAllocations / n;
  state.counters["zombies"] = alive;
  if (turrets > 0) {
    state.counters["fixed_ms"] = fixedMs / n;
    state.counters["shots"] = shots / n;
    state.counters["in_flight"] = inFlight / n;
    state.counters["deaths"] = deaths / n;
  }
}

void BM_WaveFrame(benchmark::State& state) {
  RunWave(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0);
}

void BM_WaveFrameTurrets(benchmark::State& state) {
  RunWave(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
}
BENCHMARK(BM_WaveFrameTurrets)
    ->Args({1000, -1, 30})
    ->Args({1000, 0, 30})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_WaveFrame)
    ->Args({100, -1})
    ->Args({100, 0})
    ->Args({1000, -1})
    ->Args({1000, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace eh::bench
