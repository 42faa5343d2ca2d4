// Start-up cost of the game's sound set, and the per-frame cost of the input and audio paths.
// Targets: every clip synthesized in under 1 s on one core (a loading screen's worth); a frame
// of joystick input and 100 source queries in well under 10 us.
#include <benchmark/benchmark.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/core/runner.h"
#include "engine/input/input.h"

namespace {

void BM_SynthesizeAllClips(benchmark::State& state) {
  for (auto _ : state) {
    eh::audio::ClipLibrary library = eh::audio::GameClips();
    library.SynthesizeAll();
    benchmark::DoNotOptimize(library);
  }
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SynthesizeClip(benchmark::State& state, const char* name) {
  for (auto _ : state) {
    eh::audio::ClipLibrary library = eh::audio::GameClips();
    benchmark::DoNotOptimize(library.Find(name));
  }
}
BENCHMARK_CAPTURE(BM_SynthesizeClip, music_calm, "music_calm")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SynthesizeClip, music_wave, "music_wave")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SynthesizeClip, level_complete, "level_complete")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, collect, "collect")->Unit(benchmark::kMillisecond);

void BM_JoystickDragFrame(benchmark::State& state) {
  eh::input::Input input;
  input.pointerClaimedByUi = [](eh::input::PointerId, glm::vec2 p) { return p.x < 100 && p.y < 100; };
  float x = 0;
  input.PointerDown(1, {400, 300});
  for (auto _ : state) {
    input.BeginFrame();
    x += 1.0f;
    input.PointerMove(1, {400 + std::fmod(x, 200.0f), 300});
    benchmark::DoNotOptimize(input.joystick().direction());
  }
}
BENCHMARK(BM_JoystickDragFrame);

void BM_HundredSourcesQueried(benchmark::State& state) {
  eh::Runner runner;
  runner.engine().SetService<eh::audio::AudioDevice>(std::make_shared<eh::audio::SilentAudioDevice>());
  auto clip = eh::audio::GameClips().Find("shot");
  std::vector<eh::audio::AudioSource*> sources;
  for (int i = 0; i < 100; ++i) {
    auto& s = runner.scene().CreateObject("Zombie").AddComponent<eh::audio::AudioSource>();
    s.clip = clip;
    s.Play();
    sources.push_back(&s);
  }
  for (auto _ : state) {
    int playing = 0;
    for (auto* s : sources) playing += s->isPlaying();
    benchmark::DoNotOptimize(playing);
  }
}
BENCHMARK(BM_HundredSourcesQueried);

}  // namespace

BENCHMARK_MAIN();
