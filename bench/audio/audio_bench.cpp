// The per-frame cost of the input and audio paths. Target: a frame of joystick input and 100
// source queries in well under 10 us. (The game's clip synthesis: bench/game/ambience.)
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/core/runner.h"
#include "engine/input/input.h"

namespace {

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
  // A 0.3 s tone: long enough that every source is still playing while it is asked.
  std::vector<int16_t> pcm(2 * 13230);
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(3000 * std::sin(0.06 * static_cast<double>(i / 2)));
  auto clip = std::make_shared<const eh::audio::AudioClip>("tone", std::move(pcm), 44100, false);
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
