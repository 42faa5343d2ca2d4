// A wave's worth of path requests: 1,000 zombies on a 60 m x 60 m level with about 60 obstacles,
// each asking for a new path on every fixed step for 5 s of game time, towards the campfire,
// towards the moving player, or half and half. The zombies walk their paths, so starts change
// from step to step as they would in a wave.
//
// Counters:
//   main_ms        main-thread time of a fixed step (requests, path service, walking), mean
//   main_ms_max    the same, worst step
//   service_ms     of which the path service's own steps (taking up the batch, then waiting
//                  for and delivering its answers), mean
//   req_per_s      requests answered per second of main-thread time
//   plain_per_s    the same queries answered one by one by a plain corridor search and string
//                  pulling (NavMesh::FindPath: Detour's findPath + findStraightPath), one thread
//   speedup        req_per_s / plain_per_s
//   trees          search trees grown during the run
//
//   build/bench/nav/bench_nav --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/runner.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/path_requester.h"
#include "engine/nav/path_service.h"

namespace {

using namespace eh;
using Clock = std::chrono::steady_clock;

constexpr float kHalf = 30;  // [m] the level is 60 m x 60 m
constexpr int kZombies = 1000;
constexpr double kGameSeconds = 5;
constexpr float kZombieSpeed = 2.5f;    // [m/s]
constexpr float kPlayerSpeed = 5.0f;    // [m/s]
constexpr float kPlayerCircle = 12.0f;  // [m] radius of the player's walk round the campfire

nav::BuildInput Level() {
  nav::BuildInput in;
  in.AddGroundRect({-kHalf, -kHalf}, {kHalf, kHalf});
  in.agentRadius = 0.45f;
  in.agentHeight = 1.8f;
  in.cellSize = 0.15f;
  Random random(2024);
  uint32_t id = 1;
  in.obstacles.push_back(nav::Obstacle::Cylinder(id++, {0, 0.5f, 0}, 1.2f, 1));  // the campfire
  auto away = [&](float minRadius) {
    for (;;) {
      const vec3 p{random.Range(-kHalf + 3, kHalf - 3), 0, random.Range(-kHalf + 3, kHalf - 3)};
      if (glm::length(vec2(p.x, p.z)) > minRadius) return p;
    }
  };
  for (int i = 0; i < 8; ++i) {  // buildings
    const vec3 p = away(6);
    in.obstacles.push_back(nav::Obstacle::Box(id++, p + vec3(0, 1.5f, 0),
                                              {random.Range(1.5f, 3.0f), 1.5f, random.Range(1.5f, 3.0f)},
                                              random.Range(0.0f, 1.5f)));
  }
  for (int i = 0; i < 10; ++i) {  // fence runs
    const vec3 p = away(5);
    in.obstacles.push_back(nav::Obstacle::Box(id++, p + vec3(0, 0.6f, 0), {random.Range(2.0f, 6.0f), 0.6f, 0.1f},
                                              random.Range(0.0f, 3.14f)));
  }
  for (int i = 0; i < 28; ++i) {  // trees
    in.obstacles.push_back(nav::Obstacle::Cylinder(id++, away(4) + vec3(0, 2, 0), random.Range(0.3f, 0.6f), 4));
  }
  for (int i = 0; i < 14; ++i) {  // rocks
    in.obstacles.push_back(nav::Obstacle::Box(id++, away(4) + vec3(0, 0.4f, 0),
                                              {random.Range(0.4f, 1.2f), 0.4f, random.Range(0.4f, 1.0f)},
                                              random.Range(0.0f, 3.14f)));
  }
  return in;
}

struct Query {
  vec3 start, end;
};

class Player : public Component {
 public:
  void FixedUpdate() override {
    angle += kPlayerSpeed / kPlayerCircle * time().deltaTime;
    transform().SetPosition({kPlayerCircle * std::cos(angle), 0, kPlayerCircle * std::sin(angle)});
  }
  float angle = 0;
};

class Zombie : public Component {
 public:
  Transform* target = nullptr;
  std::vector<Query>* log = nullptr;  // every request, for the plain search afterwards

  void Awake() override { requester = GetComponent<nav::PathRequester>(); }
  void FixedUpdate() override {
    const vec3 from = transform().position();
    const vec3 to = target->position();
    if (log) log->push_back({from, to});
    requester->Request(from, to, [this](nav::PathResult p) {
      if (p->error) return;
      path = std::move(p);
      waypoint = 0;
    });
  }
  void Update() override {
    if (!path) return;
    vec3 at = transform().position();
    float step = kZombieSpeed * time().deltaTime;
    while (step > 0 && waypoint < path->waypoints.size()) {
      const vec3 w{path->waypoints[waypoint].x, at.y, path->waypoints[waypoint].z};
      const float d = glm::distance(at, w);
      if (d <= step) {
        at = w;
        step -= d;
        ++waypoint;
      } else {
        at += (w - at) * (step / d);
        step = 0;
      }
    }
    transform().SetPosition(at);
  }

  nav::PathRequester* requester = nullptr;
  nav::PathResult path;
  size_t waypoint = 0;
};

// Stamps the time at its place in the fixed step's order of systems (a scene holds one system
// of a type, so each place has a tag of its own).
template <int Tag>
class Stamp : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  void FixedStep(const Time&) override { at = Clock::now(); }
  Clock::time_point at;
};

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

enum Mode { kCampfire = 0, kPlayer = 1, kMixed = 2 };

void BM_WaveOfPathRequests(benchmark::State& state) {
  const auto mode = static_cast<Mode>(state.range(0));
  const int workers = static_cast<int>(state.range(1));
  static const nav::BuildInput level = Level();

  for (auto _ : state) {
    Runner runner;  // 0.02 s frames: one fixed step each
    Scene& scene = runner.scene();
    nav::PathService& service = nav::PathService::Of(scene);
    std::string error;
    if (!service.BuildNavMesh(level, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    service.Configure({.workerThreads = workers});
    auto& beforeBatch = scene.GetOrAddSystem<Stamp<0>>(system_order::kPathBatch - 1);
    auto& afterBatch = scene.GetOrAddSystem<Stamp<1>>(system_order::kPathBatch + 1);
    auto& before = scene.GetOrAddSystem<Stamp<2>>(system_order::kNavigation - 1);
    auto& after = scene.GetOrAddSystem<Stamp<3>>(system_order::kNavigation + 1);

    GameObject& campfire = scene.CreateObject("Campfire");
    GameObject& player = scene.CreateObject("Player");
    player.AddComponent<Player>();
    player.transform().SetPosition({kPlayerCircle, 0, 0});
    std::vector<Query> queries;
    queries.reserve(static_cast<size_t>(kZombies * kGameSeconds / 0.02 + kZombies));
    Random random(77);
    for (int i = 0; i < kZombies; ++i) {
      GameObject& z = scene.CreateObject("Zombie");
      const float angle = random.Range(0.0f, 6.2831f);
      const float radius = random.Range(16.0f, kHalf - 1);
      vec3 at{radius * std::cos(angle), 0, radius * std::sin(angle)};
      service.navMesh()->NearestPoint(at, at);
      z.transform().SetPosition(at);
      z.AddComponent<nav::PathRequester>();
      auto& zombie = z.AddComponent<Zombie>();
      const bool towardsPlayer = mode == kPlayer || (mode == kMixed && i % 2 == 1);
      zombie.target = towardsPlayer ? &player.transform() : &campfire.transform();
      zombie.log = &queries;
    }

    const int steps = static_cast<int>(kGameSeconds / runner.frameTime() + 0.5);
    double total = 0, worst = 0, serviceTotal = 0;
    const int64_t answeredBefore = service.answered();
    for (int s = 0; s < steps; ++s) {
      const auto t0 = Clock::now();
      runner.Frame();
      const double ms = Ms(t0, Clock::now());
      total += ms;
      worst = std::max(worst, ms);
      serviceTotal += Ms(beforeBatch.at, afterBatch.at) + Ms(before.at, after.at);
    }
    const double answered = static_cast<double>(service.answered() - answeredBefore);

    // The peer: the same queries, one plain search each.
    nav::NavMesh& mesh = *service.navMesh();
    const auto p0 = Clock::now();
    size_t points = 0;
    for (const Query& q : queries) points += mesh.FindPath(q.start, q.end).waypoints.size();
    const double plainSeconds = std::chrono::duration<double>(Clock::now() - p0).count();
    benchmark::DoNotOptimize(points);

    state.SetIterationTime(total / 1000);
    const double perSecond = answered / (total / 1000);
    const double plainPerSecond = static_cast<double>(queries.size()) / plainSeconds;
    state.counters["main_ms"] = total / steps;
    state.counters["main_ms_max"] = worst;
    state.counters["service_ms"] = serviceTotal / steps;
    state.counters["req_per_s"] = perSecond;
    state.counters["plain_per_s"] = plainPerSecond;
    state.counters["speedup"] = perSecond / plainPerSecond;
    state.counters["trees"] = static_cast<double>(service.treesBuilt());
    state.counters["answered"] = answered;
  }
}

// Arguments: target (0 campfire, 1 player, 2 half and half), worker threads (-1: the default).
BENCHMARK(BM_WaveOfPathRequests)
    ->ArgNames({"target", "workers"})
    ->ArgsProduct({{kCampfire, kPlayer, kMixed}, {0, -1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
