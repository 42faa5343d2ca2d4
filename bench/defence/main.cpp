/*
 * Runs the defence benchmarks unless a screenshot is asked for; that is tried first, since the
 * benchmark library would reject its flags.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "defence/screenshot.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (int status = 0; eh::bench::RunScreenshot(args, status)) return status;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
