// emberhold: the game's executable.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/render_demo.h"
#include "app/windowed_run.h"
#include "engine/core/log.h"
#include "engine/core/runner.h"

namespace {

using eh::app::AppOptions;

int RunHeadless(const AppOptions& options, const eh::app::SceneSetup& setUp) {
  eh::Runner runner(eh::RunnerOptions{0.02f, options.seed});
  if (setUp) setUp(runner.engine());
  const auto wallStart = std::chrono::steady_clock::now();
  const double limit = options.seconds.value_or(0);
  while (limit <= 0 || runner.time().time + eh::kTimeSlack < limit) runner.Frame();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::printf("headless: %.2f s game time, %lld frames, %lld fixed steps, %.3f s wall\n", runner.time().time,
              static_cast<long long>(runner.time().frameCount), static_cast<long long>(runner.time().fixedStepCount),
              wall);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const eh::app::ParseResult parsed = eh::app::ParseCommandLine(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "emberhold: %s\n", parsed.error.c_str());
    return 2;
  }
  const AppOptions& options = parsed.options;
  if (options.help) {
    std::fputs(eh::app::Usage().c_str(), stdout);
    return 0;
  }
  eh::SetLogLevel(options.logLevel);
  if (options.headless && options.screenshot) {
    std::fprintf(stderr, "emberhold: --screenshot needs a window; drop --headless\n");
    return 2;
  }

  eh::app::SceneSetup setUp;
  eh::app::UiBuilder ui;
  if (options.demo == "render") {
    setUp = [](eh::Engine& engine) { eh::app::BuildRenderDemo(engine.scene()); };
    ui = eh::app::BuildRenderDemoUi;
  }
  if (!options.headless) {
    if (const std::optional<int> status = eh::app::RunWindowed(options, setUp, ui)) return *status;
  }
  return RunHeadless(options, setUp);
}
