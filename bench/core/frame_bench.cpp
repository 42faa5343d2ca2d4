// One frame over many components with trivial FixedUpdate and Update: the fixed cost the engine
// adds per hook call. The frame time equals the fixed step, so each frame runs both hooks once.
#include <benchmark/benchmark.h>

#include "engine/core/runner.h"

namespace {

struct Trivial : eh::Component {
  int fixedCalls = 0;
  int updateCalls = 0;
  void FixedUpdate() override { ++fixedCalls; }
  void Update() override { ++updateCalls; }
};

// Components that override no frame hook must cost nothing per frame.
struct Idle : eh::Component {};

void BM_FrameHooks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  eh::Runner runner;
  for (int i = 0; i < count; ++i) {
    eh::GameObject& o = runner.scene().CreateObject("c");
    o.AddComponent<Trivial>();
    o.AddComponent<Idle>();
  }
  runner.Frame();  // Start for all
  for (auto _ : state) runner.Frame();
  const double hookCalls = 2.0 * count;
  // Seconds per hook call (printed with an SI prefix: "2.5n" is 2.5 ns).
  state.counters["per_hook"] =
      benchmark::Counter(hookCalls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameHooks)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
