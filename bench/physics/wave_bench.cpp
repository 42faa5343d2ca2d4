// One fixed step of a wave, as far as physics goes, for 100 and 1,000 zombies:
//   - every zombie is a character controller (layer 11, tag "Zombie") with a trigger capsule
//     on its object, walking with SimpleMove towards the campfire around the base's
//     obstacles; one that reaches the campfire starts again on the spawn ring;
//   - the campfire (a solid trunk and a 4 m trigger volume), the player (a controller and a
//     trigger) and six flame volumes (layer 23) wait for them;
//   - 30 turrets run an overlap-sphere search each (the worst case: every turret without a
//     target), and 60 bullets (continuous detection, or not: the second argument) fly at
//     60 m/s towards zombies, each starting again where it
//     was fired from when it hits something or has flown 30 m.
// The third argument gives the zombies' triggers a layer of their own (see WaveLayers).
// Counters: the step's parts in microseconds (moves, turret queries, the world's fixed step)
// and the trigger reports delivered per step.
//
// BM_WaveClear: the frame in which a wave's 1,000 zombies are destroyed together.
// BM_ZombieMemory: bytes per zombie, for the whole object and for its physics alone.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <memory>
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

constexpr int kZombieLayer = 11;
constexpr int kFrozenLayer = 22;
constexpr int kBulletLayer = 12;
constexpr int kFlameLayer = 23;
constexpr int kPlayerLayer = 3;
constexpr int kReachLayer = 24;     // tidy layers: a zombie's trigger
constexpr int kFireZoneLayer = 25;  // tidy layers: the campfire's trigger
constexpr LayerMask kZombies = LayerBit(kZombieLayer) | LayerBit(kFrozenLayer);

// The plain matrix has every zombie collider on layer 11, meeting the zombies, the ground and
// everything else; the tidy one gives the zombie's trigger a layer of its own that meets only
// the player, the campfire's volume and the flames.
LayerMatrix WaveLayers(bool tidy) {
  LayerMatrix m;
  if (tidy) {
    for (int layer = 0; layer < kLayerCount; ++layer) {
      m.Set(kReachLayer, layer, layer == kPlayerLayer || layer == kFireZoneLayer || layer == kFlameLayer);
      m.Set(kFireZoneLayer, layer, layer == kReachLayer || layer == kPlayerLayer);
    }
  }
  for (int zombie : {kZombieLayer, kFrozenLayer}) {
    for (int layer = 0; layer < kLayerCount; ++layer) {
      m.Set(zombie, layer,
            layer == 0 || layer == kPlayerLayer || layer == kBulletLayer || layer == kFlameLayer ||
                layer == kZombieLayer || layer == kFrozenLayer);
    }
  }
  for (int layer = 0; layer < kLayerCount; ++layer) {
    m.Set(kBulletLayer, layer, layer == 0 || layer == kZombieLayer || layer == kFrozenLayer);
    m.Set(kFlameLayer, layer, tidy ? layer == kReachLayer : layer == kZombieLayer || layer == kFrozenLayer);
  }
  return m;
}

// Counts reports, so that each one reaches a component as the zombies' would.
struct Listener : Component {
  int64_t heard = 0;
  void OnTriggerEnter(Collider&) override { ++heard; }
  void OnTriggerStay(Collider&) override { ++heard; }
  void OnTriggerExit(Collider&) override { ++heard; }
};

struct BulletMark : Component {
  bool hit = false;
  void OnTriggerEnter(Collider&) override { hit = true; }
};

struct Zombie {
  CharacterController* controller;
  float speed;
  float turn;  // share of the walk that goes round the campfire, so the crowd flows round obstacles
};

struct Bullet {
  Rigidbody* body;
  BulletMark* mark;
  vec3 from;
};

vec3 OnRing(Random& random, float inner, float outer) {
  const float a = random.Range(0.0f, 6.2831853f);
  const float r = random.Range(inner, outer);
  return {r * std::cos(a), 0.9f, r * std::sin(a)};
}

GameObject& MakeZombie(Scene& s, vec3 at, bool tidy) {
  GameObject& z = s.CreateObject("Zombie");
  z.SetLayer(kZombieLayer);
  z.SetTag("Zombie");
  z.transform().SetPosition(at);
  auto& cc = z.AddComponent<CharacterController>();
  cc.SetRadius(0.4f);
  cc.SetHeight(1.8f);
  GameObject& holder = tidy ? s.CreateObject("Reach", &z.transform()) : z;
  if (tidy) holder.SetLayer(kReachLayer);
  auto& reach = holder.AddComponent<CapsuleCollider>();
  reach.SetRadius(0.6f);
  reach.SetHeight(tidy ? 1.5f : 1.8f);  // tidy: off the ground
  if (tidy) reach.SetCenter({0, 0.15f, 0});
  reach.SetTrigger(true);
  return z;
}

class Wave {
 public:
  Wave(int zombies, Runner& runner, bool continuous = true, bool tidy = false)
      : scene_(runner.scene()), world_(&PhysicsWorld::Get(runner.scene())), random_(31) {
    Scene& s = scene_;
    world_->SetLayerMatrix(WaveLayers(tidy));
    bench::BuildLevel(s, random_, /*walls=*/false);

    GameObject& campfire = s.CreateObject("Campfire");
    campfire.SetTag("Campfire");
    campfire.transform().SetPosition({0, 1, 0});
    auto& trunk = campfire.AddComponent<CapsuleCollider>();
    trunk.SetRadius(1);
    trunk.SetHeight(2);
    GameObject& fireZone = s.CreateObject("CampfireZone", &campfire.transform());
    fireZone.SetTag("Campfire");
    if (tidy) fireZone.SetLayer(kFireZoneLayer);
    auto& zone = fireZone.AddComponent<SphereCollider>();
    zone.SetRadius(4);
    zone.SetTrigger(true);
    fireZone.AddComponent<Listener>();

    GameObject& player = s.CreateObject("Player");
    player.SetTag("Player");
    player.SetLayer(kPlayerLayer);
    player.transform().SetPosition({6, 0.9f, 6});
    player.AddComponent<CharacterController>().SetRadius(0.35f);
    auto& reach = player.AddComponent<SphereCollider>();
    reach.SetRadius(1.2f);
    reach.SetTrigger(true);
    player.AddComponent<Listener>();

    for (int i = 0; i < 30; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 30;
      const vec3 at(14 * std::cos(a), 1, 14 * std::sin(a));
      turrets_.push_back(at + vec3(0, 1, 0));
      bench::MakeSolidBox(s, at, vec3(1.6f, 2, 1.6f));
      if (i % 5 == 0) {
        GameObject& flame = s.CreateObject("Flame");
        flame.SetLayer(kFlameLayer);
        flame.transform().SetPosition(at * 0.75f);
        flame.transform().SetRotation(EulerDegrees(0, glm::degrees(-a), 0));
        auto& box = flame.AddComponent<BoxCollider>();
        box.SetSize({7, 1, 1});
        box.SetTrigger(true);
      }
    }

    for (int i = 0; i < zombies; ++i) {
      GameObject& z = MakeZombie(s, OnRing(random_, 20, 46), tidy);
      z.AddComponent<Listener>();
      zombies_.push_back(
          {z.GetComponent<CharacterController>(), random_.Range(1.5f, 2.5f), random_.Range(-0.6f, 0.6f)});
    }

    for (int i = 0; i < 60; ++i) {
      GameObject& b = s.CreateObject("Bullet");
      b.SetLayer(kBulletLayer);
      auto& sphere = b.AddComponent<SphereCollider>();
      sphere.SetRadius(0.1f);
      sphere.SetTrigger(true);
      auto& rb = b.AddComponent<Rigidbody>();
      rb.SetUseGravity(false);
      rb.SetCollisionDetectionMode(continuous ? CollisionDetectionMode::Continuous : CollisionDetectionMode::Discrete);
      bullets_.push_back({&rb, &b.AddComponent<BulletMark>(), vec3(0)});
      Fire(bullets_.back());
    }
  }

  // Walks every zombie for one fixed step.
  void Move(float dt) {
    for (Zombie& z : zombies_) {
      Transform& t = z.controller->transform();
      vec3 to = -t.position();
      to.y = 0;
      const float d = glm::length(to);
      if (d < 5) {
        t.SetPosition(OnRing(random_, 40, 46));  // reached the fire: the next one comes
        continue;
      }
      const vec3 in = to / d;
      const vec3 round(-in.z, 0, in.x);
      z.controller->SimpleMove(glm::normalize(in + z.turn * round) * z.speed);
    }
    (void)dt;
  }

  void Search() {
    for (const vec3& t : turrets_) {
      world_->OverlapSphere(t, 12, kZombies, found_);
      benchmark::DoNotOptimize(found_.data());
      foundTotal_ += static_cast<int64_t>(found_.size());
    }
  }

  // Bullets that hit or flew their range are fired again.
  void Reload() {
    for (Bullet& b : bullets_) {
      if (b.mark->hit || glm::length(b.body->position() - b.from) > 30) Fire(b);
    }
  }

  int64_t heard() const {
    int64_t n = 0;
    for (Listener* l : ListenersOf(scene_)) n += l->heard;
    return n;
  }
  int64_t foundTotal() const { return foundTotal_; }

 private:
  static std::vector<Listener*> ListenersOf(Scene& s) {
    std::vector<Listener*> out;
    for (GameObject* o : s.roots()) {
      for (Listener* l : o->GetComponentsInChildren<Listener>()) out.push_back(l);
    }
    return out;
  }

  void Fire(Bullet& b) {
    const vec3 from = turrets_[static_cast<size_t>(random_.Range(0, static_cast<int>(turrets_.size())))];
    const Zombie& target = zombies_[static_cast<size_t>(random_.Range(0, static_cast<int>(zombies_.size())))];
    b.body->transform().SetPosition(from);
    b.body->SetVelocity(Normalized(target.controller->transform().position() - from) * 60.0f);
    b.mark->hit = false;
    b.from = from;
  }

  std::reference_wrapper<Scene> scene_;
  PhysicsWorld* world_;
  Random random_;
  std::vector<vec3> turrets_;
  std::vector<Zombie> zombies_;
  std::vector<Bullet> bullets_;
  std::vector<Collider*> found_;
  int64_t foundTotal_ = 0;
};

using Clock = std::chrono::steady_clock;
double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_WaveStep(benchmark::State& state) {
  Runner runner;
  Wave wave(static_cast<int>(state.range(0)), runner, state.range(1) != 0, state.range(2) != 0);
  PhysicsWorld& world = PhysicsWorld::Get(runner.scene());
  runner.Advance(4);  // the crowd reaches the fire and the flow settles
  const Time& time = runner.time();
  const int64_t heardBefore = wave.heard();
  double moves = 0, queries = 0, step = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    wave.Move(time.fixedDeltaTime);
    const auto t1 = Clock::now();
    wave.Search();
    const auto t2 = Clock::now();
    world.FixedStep(time);
    const auto t3 = Clock::now();
    wave.Reload();
    moves += Micros(t1 - t0);
    queries += Micros(t2 - t1);
    step += Micros(t3 - t2);
  }
  using C = benchmark::Counter;
  state.counters["moves_us"] = C(moves, C::kAvgIterations);
  state.counters["queries_us"] = C(queries, C::kAvgIterations);
  state.counters["step_us"] = C(step, C::kAvgIterations);
  state.counters["reports"] = C(static_cast<double>(wave.heard() - heardBefore), C::kAvgIterations);
  state.counters["found"] = C(static_cast<double>(wave.foundTotal()), C::kAvgIterations);
}
// A fixed count of steps, so that every run (and every build compared) sees the same crowd.
BENCHMARK(BM_WaveStep)
    ->ArgsProduct({{100, 1000}, {0, 1}, {0, 1}})
    ->ArgNames({"zombies", "continuous", "tidy"})
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

// The wave's end: every zombie destroyed at once, and the frame that takes them out.
void BM_WaveClear(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto runner = std::make_unique<Runner>();
    auto wave = std::make_unique<Wave>(1000, *runner);
    runner->Frame();
    state.ResumeTiming();
    for (GameObject* o : runner->scene().roots()) {
      if (o->CompareTag("Zombie")) runner->scene().Destroy(*o);
    }
    runner->Frame();
    state.PauseTiming();
    wave.reset();
    runner.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WaveClear)->Unit(benchmark::kMillisecond)->Iterations(5);

size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_ZombieMemory(benchmark::State& state) {
  constexpr int kCount = 2000;
  double whole = 0, physics = 0;
  for (auto _ : state) {
    Runner runner;
    Scene& s = runner.scene();
    Random random(3);
    bench::BuildLevel(s, random, /*walls=*/false);
    runner.Frame();
    const size_t start = HeapInUse();
    std::vector<GameObject*> bare;
    for (int i = 0; i < kCount; ++i) {
      GameObject& z = s.CreateObject("Zombie");
      z.transform().SetPosition(OnRing(random, 5, 50));
      bare.push_back(&z);
    }
    const size_t objects = HeapInUse();
    for (GameObject* z : bare) {
      auto& cc = z->AddComponent<CharacterController>();
      cc.SetRadius(0.4f);
      cc.SetHeight(1.8f);
      auto& reach = z->AddComponent<CapsuleCollider>();
      reach.SetRadius(0.6f);
      reach.SetTrigger(true);
    }
    runner.Frame();  // the world takes them in
    const size_t all = HeapInUse();
    whole = static_cast<double>(all - start) / kCount;
    physics = static_cast<double>(all - objects) / kCount;
  }
  state.counters["bytes_per_zombie"] = whole;
  state.counters["physics_bytes_per_zombie"] = physics;
}
BENCHMARK(BM_ZombieMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace eh
