#include "app/windowed_run.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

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
// Without vsync the loop would spin as fast as the GPU allows; a phone-shaped game needs no more.
constexpr std::chrono::microseconds kFrameCapWithoutVsync{16667};

std::optional<int> NoWindow(const AppOptions& options, const std::string& reason) {
  if (options.screenshot) {
    std::fprintf(stderr, "emberhold: %s; no screenshot taken\n", reason.c_str());
    return 1;
  }
  std::fprintf(stderr, "emberhold: %s; running headless\n", reason.c_str());
  return std::nullopt;
}

}  // namespace

std::optional<int> RunWindowed(const AppOptions& options, Program& program) {
  std::string error;
  std::unique_ptr<render::Window> window = render::Window::Open({}, error);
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

  render::FrameBuilder builder;
  render::RenderFrame frame;
  render::UiDrawList uiList;
  const bool capture = options.screenshot.has_value();
  const double seconds = options.seconds.value_or(capture ? kScreenshotSeconds : 0);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (;;) {
    program.BeginFrame(engine);
    if (!window->PollEvents([&program](const SDL_Event& e) { program.OnEvent(e); })) break;
    updateScreen();
    program.BeforeFrame(engine, window.get());
    const auto now = Clock::now();
    const float realDelta = std::chrono::duration<float>(now - last).count();
    last = now;
    engine.Frame(capture ? kScreenshotFrameTime : realDelta);

    uiList.Clear();
    program.BuildUi(engine.scene(), render::GetScreen(engine), uiList);
    builder.Build(render::RenderWorld::Of(engine.scene()), uiList, frame);
    renderer->Draw(frame);

    const bool done = seconds > 0 && engine.time().time + kTimeSlack >= seconds;
    if (done && capture) {
      const render::Image shot = renderer->ReadPixels();
      if (!render::WritePng(*options.screenshot, shot, error)) {
        std::fprintf(stderr, "emberhold: %s\n", error.c_str());
        return 1;
      }
      const render::GlRenderer::Stats& stats = renderer->stats();
      std::printf("screenshot: %s, %dx%d px, %zu draw calls (shadow %zu, meshes %zu, particles %zu, UI %zu)\n",
                  options.screenshot->c_str(), shot.width, shot.height, stats.drawCalls, stats.shadowCalls,
                  stats.meshCalls, stats.particleCalls, stats.uiCalls);
      program.Finish(engine);
      return 0;
    }
    window->Present();
    if (done) break;
    if (!window->vsync() && !capture) std::this_thread::sleep_until(now + kFrameCapWithoutVsync);
  }
  program.Finish(engine);
  return 0;
}

int RunHeadless(const AppOptions& options, Program& program) {
  Engine engine(EngineConfig{options.seed});
  std::string error;
  if (!program.Start(engine, false, error)) {
    std::fprintf(stderr, "emberhold: %s\n", error.c_str());
    return 2;
  }
  constexpr float kFrameTime = 0.02f;  // one fixed step a frame
  const auto wallStart = std::chrono::steady_clock::now();
  const double limit = options.seconds.value_or(0);
  while (limit <= 0 || engine.time().time + kTimeSlack < limit) {
    program.BeginFrame(engine);
    program.BeforeFrame(engine, nullptr);
    engine.Frame(kFrameTime);
  }
  program.Finish(engine);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::printf("headless: %.2f s game time, %lld frames, %lld fixed steps, %.3f s wall\n", engine.time().time,
              static_cast<long long>(engine.time().frameCount), static_cast<long long>(engine.time().fixedStepCount),
              wall);
  return 0;
}

}  // namespace eh::app
