#include "app/windowed_run.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/app_lifecycle.h"
#include "app/stop_signals.h"
#include "engine/core/log.h"
#include "engine/core/runner.h"
#include "engine/render/frame_builder.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_world.h"
#include "engine/render/window.h"
#include "engine/routine/routine_scheduler.h"

namespace eh::app {
namespace {

constexpr double kScreenshotSeconds = 1.0;
constexpr float kScreenshotFrameTime = 1.0f / 60.0f;
// A screenshot run draws only its last frames: what comes before is played as fast as the CPU
// allows, so that a picture late in a level (a wave, the night) takes seconds, not the minutes a
// software renderer needs to draw every frame. Long enough for the renderer's caches and the
// particles' trails to be warm in the picture.
constexpr double kScreenshotDrawnSeconds = 0.5;
// Screenshots are taken at the phone's size whatever the display, so they compare across machines.
constexpr glm::ivec2 kScreenshotSize{540, 960};
constexpr float kHeadlessFrameTime = 0.02f;  // [s] one fixed step a frame
// Without vsync the loop would spin as fast as the GPU allows; a phone-shaped game needs no more.
constexpr std::chrono::microseconds kFrameCapWithoutVsync{16667};

std::optional<int> NoWindow(const AppOptions& options, const std::string& reason) {
  if (options.screenshot) {
    std::fprintf(stderr,
                 "emberhold: %s; --screenshot needs a display with OpenGL 3.3 (xvfb-run -a in front gives one)\n",
                 reason.c_str());
    return 2;
  }
  std::fprintf(stderr, "emberhold: %s; running headless\n", reason.c_str());
  return std::nullopt;
}

// Logs each scene of the build the run enters, once: which level plays is worth a line in any
// log (scenes made in code, like a demo's, have no build index and no line).
class SceneLog {
 public:
  void After(const Engine& engine) {
    const Scene& scene = engine.scene();
    if (&scene == last_) return;
    last_ = &scene;
    if (scene.buildIndex() >= 0) LogInfo("scene {}: {}", scene.buildIndex(), scene.name());
  }

 private:
  const Scene* last_ = nullptr;
};

}  // namespace

std::optional<int> RunWindowed(const AppOptions& options, Program& program) {
  std::string error;
  render::WindowConfig config;
  if (options.screenshot) config.size = kScreenshotSize;
  std::unique_ptr<render::Window> window = render::Window::Open(config, error);
  if (!window) return NoWindow(options, error);
  std::unique_ptr<render::GlRenderer> renderer = render::GlRenderer::Create(error);
  if (!renderer) return NoWindow(options, "OpenGL cannot start: " + error);

  Engine engine(EngineConfig{options.seed});
  auto updateScreen = [&] { render::SetScreen(engine, {window->drawableSize(), window->pixelsPerPoint()}); };
  updateScreen();
  if (!program.Start(engine, true, error)) {
    std::fprintf(stderr, "emberhold: %s\n", error.c_str());
    return 2;
  }

  AppLifecycle lifecycle(engine);
  SceneLog sceneLog;
  render::FrameBuilder builder;
  render::RenderFrame frame;
  render::UiDrawList uiList;
  const bool capture = options.screenshot.has_value();
  const double seconds = options.seconds.value_or(capture ? kScreenshotSeconds : 0);
  int status = 0;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (;;) {
    if (const int signal = StopSignal()) {
      if (capture) {
        std::fprintf(stderr, "emberhold: stopped by %s; no screenshot taken\n", StopSignalName(signal));
        status = 1;
      }
      break;
    }
    program.BeginFrame(engine);
    const bool open = window->PollEvents([&](const SDL_Event& e) {
      lifecycle.OnEvent(e);
      program.OnEvent(e);
    });
    if (!open) break;
    updateScreen();
    program.BeforeFrame(engine, window.get());
    const auto now = Clock::now();
    const float realDelta = std::chrono::duration<float>(now - last).count();
    last = now;
    engine.Frame(capture ? kScreenshotFrameTime : realDelta);
    sceneLog.After(engine);

    const bool done = seconds > 0 && engine.time().time + kTimeSlack >= seconds;
    if (capture && engine.time().time + kTimeSlack < seconds - kScreenshotDrawnSeconds) continue;
    uiList.Clear();
    program.BuildUi(engine.scene(), render::GetScreen(engine), uiList);
    builder.Build(render::RenderWorld::Of(engine.scene()), uiList, frame);
    renderer->Draw(frame);

    if (done && capture) {
      const render::Image shot = renderer->ReadPixels();
      if (render::WritePng(*options.screenshot, shot, error)) {
        const render::GlRenderer::Stats& stats = renderer->stats();
        std::printf("screenshot: %s, %dx%d px, %zu draw calls (shadow %zu, meshes %zu, particles %zu, UI %zu)\n",
                    options.screenshot->c_str(), shot.width, shot.height, stats.drawCalls, stats.shadowCalls,
                    stats.meshCalls, stats.particleCalls, stats.uiCalls);
      } else {
        std::fprintf(stderr, "emberhold: %s\n", error.c_str());
        status = 1;
      }
      break;
    }
    window->Present();
    if (done) break;
    if (!window->vsync() && !capture) std::this_thread::sleep_until(now + kFrameCapWithoutVsync);
  }
  lifecycle.Quit();
  program.Finish(engine);
  return status;
}

int RunHeadless(const AppOptions& options, Program& program) {
  Runner runner(RunnerOptions{.frameTime = kHeadlessFrameTime, .seed = options.seed});
  Engine& engine = runner.engine();
  std::string error;
  if (!program.Start(engine, false, error)) {
    std::fprintf(stderr, "emberhold: %s\n", error.c_str());
    return 2;
  }
  const double limit = options.seconds.value_or(0);
  if (limit <= 0) {
    std::fprintf(stderr,
                 "emberhold: running headless until interrupted (Ctrl+C or SIGTERM), as fast as the CPU allows; "
                 "--seconds T stops after T s of game time\n");
  }
  AppLifecycle lifecycle(engine);
  SceneLog sceneLog;
  const auto wallStart = std::chrono::steady_clock::now();
  int signal = 0;
  while (limit <= 0 || engine.time().time + kTimeSlack < limit) {
    if ((signal = StopSignal())) break;
    program.BeginFrame(engine);
    program.BeforeFrame(engine, nullptr);
    runner.Frame();
    sceneLog.After(engine);
  }
  lifecycle.Quit();
  program.Finish(engine);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::printf("headless: %.2f s game time, %lld frames, %lld fixed steps, %.3f s wall%s%s\n", engine.time().time,
              static_cast<long long>(engine.time().frameCount), static_cast<long long>(engine.time().fixedStepCount),
              wall, signal ? ", stopped by " : "", signal ? StopSignalName(signal) : "");
  return 0;
}

}  // namespace eh::app
