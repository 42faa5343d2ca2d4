// emberhold: the game's executable.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/demo_program.h"
#include "app/game_program.h"
#include "app/options.h"
#include "app/stop_signals.h"
#include "app/windowed_run.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const eh::app::ParseResult parsed = eh::app::ParseCommandLine(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "emberhold: %s\n", parsed.error.c_str());
    return 2;
  }
  const eh::app::AppOptions& options = parsed.options;
  if (options.help) {
    std::fputs(eh::app::Usage().c_str(), stdout);
    return 0;
  }
  eh::SetLogLevel(options.logLevel);
  if (options.validate) return eh::app::RunValidate(options);
  if (options.headless && options.screenshot) {
    std::fprintf(stderr, "emberhold: --screenshot needs a window; drop --headless\n");
    return 2;
  }

  std::unique_ptr<eh::app::Program> program;
  if (options.demo == "render") {
    program = std::make_unique<eh::app::RenderDemoProgram>();
  } else {
    program = std::make_unique<eh::app::GameProgram>(options);
  }
  std::string error;
  if (!program->Prepare(error)) {
    std::fprintf(stderr, "emberhold: %s\n", error.c_str());
    return 2;
  }
  // Before SDL starts, so that its own handlers (which would turn the signals into a window
  // close) stay out of the way and both loops stop the same way.
  eh::app::InstallStopSignals();
  if (!options.headless) {
    if (const std::optional<int> status = eh::app::RunWindowed(options, *program)) return *status;
  }
  return eh::app::RunHeadless(options, *program);
}
