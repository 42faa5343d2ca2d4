// Cost of the game's sound set, paid by a run with a sound device on worker threads while it
// starts (a run without one makes no clip). Target: every clip synthesized in under 1 s of wall
// time, the recipes rendering side by side, so the music is there soon after the level is.
#include <benchmark/benchmark.h>

#include "game/ambience/game_clips.h"

namespace {

void BM_SynthesizeAllClips(benchmark::State& state) {
  for (auto _ : state) {
    eh::audio::ClipLibrary library = eh::game::GameClips();
    library.SynthesizeAll();
    benchmark::DoNotOptimize(library);
  }
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SynthesizeClip(benchmark::State& state, const char* name) {
  for (auto _ : state) {
    eh::audio::ClipLibrary library = eh::game::GameClips();
    benchmark::DoNotOptimize(library.Find(name)->pcm().data());
  }
}
BENCHMARK_CAPTURE(BM_SynthesizeClip, music_calm, "music_calm")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SynthesizeClip, music_wave, "music_wave")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SynthesizeClip, level_complete, "level_complete")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, collect, "collect")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
