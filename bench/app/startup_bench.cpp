// The game's start-up, as a headless launch pays it: from the program's Start (content folder
// found) to the first frame of level 1: the save, the content check with the builds the game
// keeps and plays, the services, the loading scene's frame. Wall time, and the CPU time of the
// whole process (a run with a sound device adds the clips' synthesis on worker threads, not
// here). Target: under 0.3 s of wall time, about half of it the level's one build.
//
//   build/bench/app/bench_app
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "app/game_program.h"
#include "engine/core/runner.h"

namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_StartUpToTheFirstFrameOfTheLevel(benchmark::State& state) {
  eh::SetLogLevel(eh::LogLevel::Warn);
  eh::app::AppOptions options;
  options.save = ":memory:";
  options.noAnalytics = true;
  double cpu = 0;
  for (auto _ : state) {
    const double cpuStart = ProcessCpuSeconds();
    auto program = std::make_unique<eh::app::GameProgram>(options);
    auto runner = std::make_unique<eh::Runner>();
    std::string error;
    if (!program->Prepare(error) || !program->Start(runner->engine(), false, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    while (runner->scene().buildIndex() < 1) {
      program->BeginFrame(runner->engine());
      program->BeforeFrame(runner->engine(), nullptr);
      runner->Frame();
    }
    cpu += ProcessCpuSeconds() - cpuStart;
    // Tearing the level down is not start-up; the engine goes first, as in the game.
    state.PauseTiming();
    runner.reset();
    program.reset();
    state.ResumeTiming();
  }
  state.counters["cpu_ms"] = benchmark::Counter(1000 * cpu / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StartUpToTheFirstFrameOfTheLevel)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
