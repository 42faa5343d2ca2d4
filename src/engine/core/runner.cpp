/*
 * Turns a span of real time into a whole number of equal engine frames.
 */
#include "engine/core/runner.h"

#include <cmath>

namespace eh {

Runner::Runner(RunnerOptions options)
    : options_(options), engine_(EngineConfig{options.seed, options.fixedDeltaTime}) {}

void Runner::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

int64_t Runner::FramesFor(double seconds) const {
  // Rounding matters: 1 s at 0.1f divides to just under 10, which truncation would cut to 9.
  return static_cast<int64_t>(std::llround(seconds / options_.frameTime));
}

void Runner::Advance(double seconds) {
  const int64_t n = FramesFor(seconds);
  for (int64_t i = 0; i < n; ++i) Frame();
}

}  // namespace eh
