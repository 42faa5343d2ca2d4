// Tweens advanced one frame: 10,000 playing at once, of mixed kinds, on separate objects.
// Targets: under 60 ns per tween per frame, and no heap allocation in a frame. Every
// allocation of the program is counted (operator new is replaced in allocation_count.cpp), so "allocs/frame"
// is the real number, not an estimate.
//
//   ./build/bench/tween/bench_tween
#include <benchmark/benchmark.h>

#include <vector>

#include "support/allocation_count.h"
#include "engine/core/runner.h"
#include "engine/tween/property_tween.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_system.h"

namespace {

using namespace eh;
using eh::bench::AllocationCount;

struct Tint : Component {
  vec4 colour{1, 0.5f, 0.2f, 1};
  vec4 color() const { return colour; }
  void SetColor(vec4 c) { colour = c; }
};

constexpr int kKinds = 12;
const char* const kKindNames[kKinds] = {"LocalMove",     "MoveX",   "Scale",      "LocalRotate",
                                        "Spin (Add)",    "FullWay", "PunchScale", "ShakeScale",
                                        "ShakeRotation", "Jump",    "Colour",     "Sequence"};

// One endless tween of `kind` on `o`, so every frame of the benchmark advances all of them.
void StartKind(int kind, GameObject& o, float duration) {
  Transform& t = o.transform();
  switch (kind) {
    case 0:
      tween::LocalMove(t, {3, 1, 2}, duration).SetLoops(-1);
      break;
    case 1:
      tween::MoveX(t, 5, duration).SetLoops(-1, tween::LoopType::Incremental);
      break;
    case 2:
      tween::Scale(t, 1.3f, duration).SetLoops(-1);
      break;
    case 3:
      tween::LocalRotate(t, {50, 0, 0}, duration).SetLoops(-1);
      break;
    case 4:
      tween::LocalRotate(t, {0, 0, 360}, duration, tween::RotateMode::Add).SetLoops(-1).SetEase(tween::Ease::Linear);
      break;
    case 5:
      tween::LocalRotate(t, {450, 0, 0}, duration, tween::RotateMode::FullWay).SetLoops(-1);
      break;
    case 6:
      tween::PunchScale(t, vec3(0.3f), duration, 1, 1).SetLoops(-1);
      break;
    case 7:
      tween::ShakeScale(t, duration, 0.3f, 10, 90).SetLoops(-1);
      break;
    case 8:
      tween::ShakeRotation(t, duration, 0.75f, 10, 90).SetLoops(-1);
      break;
    case 9:
      tween::Jump(t, {2, 0, 1}, 4, 1, duration).SetLoops(-1);
      break;
    case 10:
      tween::To(*o.GetComponent<Tint>(), &Tint::color, &Tint::SetColor, vec4(1), duration).SetLoops(-1);
      break;
    case 11:
      tween::Sequence(o)
          .Append(tween::Scale(t, 0.1f, 0))
          .Append(tween::Scale(t, 1.3f, 0.35f * duration))
          .Append(tween::Scale(t, 1.0f, 0.1f * duration))
          .SetLoops(-1);
      break;
  }
}

struct Scene10k {
  Runner runner;
  int count;
  Scene10k(int n, int kind) : count(n) {
    for (int i = 0; i < n; ++i) {
      GameObject& o = runner.scene().CreateObject("t");
      o.AddComponent<Tint>();
      // Spread the durations so loops turn over on different frames, as they would in play.
      StartKind(kind < 0 ? i % kKinds : kind, o, 0.5f + 0.001f * static_cast<float>(i % 700));
    }
    runner.Frames(3);  // every tween has begun; the pools and lists have their size
  }
};

void Report(benchmark::State& state, int tweens, size_t allocs) {
  state.counters["per_tween"] =
      benchmark::Counter(tweens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void BM_MixedTweens(benchmark::State& state) {
  Scene10k world(static_cast<int>(state.range(0)), -1);
  const size_t before = AllocationCount();
  for (auto _ : state) world.runner.Frame();
  Report(state, world.count, AllocationCount() - before);
}
BENCHMARK(BM_MixedTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_OneKind(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  state.SetLabel(kKindNames[kind]);
  Scene10k world(10000, kind);
  const size_t before = AllocationCount();
  for (auto _ : state) world.runner.Frame();
  Report(state, world.count, AllocationCount() - before);
}
BENCHMARK(BM_OneKind)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMicrosecond);

// The same scene without tweens: what the frame itself costs.
void BM_FrameWithoutTweens(benchmark::State& state) {
  Runner runner;
  for (int i = 0; i < 10000; ++i) runner.scene().CreateObject("t").AddComponent<Tint>();
  runner.Frames(3);
  for (auto _ : state) runner.Frame();
}
BENCHMARK(BM_FrameWithoutTweens)->Unit(benchmark::kMicrosecond);

// Followers that start two one-frame moves every frame (x and z), as a trailing label does:
// the cost of making and finishing tweens, not only of advancing them.
void BM_OneFrameTweensMadeEachFrame(benchmark::State& state) {
  const int followers = static_cast<int>(state.range(0));
  Runner runner;
  std::vector<Transform*> ts;
  for (int i = 0; i < followers; ++i) ts.push_back(&runner.scene().CreateObject("f").transform());
  auto frame = [&] {
    const float dt = runner.frameTime();
    for (Transform* t : ts) {
      tween::MoveX(*t, 1, dt);
      tween::MoveZ(*t, 2, dt);
    }
    runner.Frame();
  };
  for (int i = 0; i < 3; ++i) frame();
  const size_t before = AllocationCount();
  for (auto _ : state) frame();
  state.counters["per_tween"] =
      benchmark::Counter(2.0 * followers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OneFrameTweensMadeEachFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
