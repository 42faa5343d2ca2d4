#pragma once
// Drives the engine headless with a fixed frame time: the loop every game-logic test uses, and
// `emberhold --headless`.
//
//   Runner runner;                       // empty scene, 0.02 s frames, seed 1
//   auto& go = runner.scene().CreateObject("Zone");
//   runner.Advance(2.5);                 // 125 frames
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eh {

struct RunnerOptions {
  float frameTime = 0.02f;  // [s] real time of one frame [Limit: > 0]
  uint64_t seed = 1;
  float fixedDeltaTime = 0.02f;
};

class Runner {
 public:
  explicit Runner(RunnerOptions options = {});

  Engine& engine() { return engine_; }
  Scene& scene() { return engine_.scene(); }
  Time& time() { return engine_.time(); }
  float frameTime() const { return options_.frameTime; }

  void Frame() { engine_.Frame(options_.frameTime); }
  void Frames(int count);
  // Runs frames for `seconds` of real time (rounded to whole frames); with time scale 1 that
  // is the same amount of game time.
  void Advance(double seconds);
  // Runs frames until `done()` is true or `maxSeconds` of real time have passed; true if done.
  template <class F>
  bool RunUntil(F&& done, double maxSeconds) {
    const int64_t limit = FramesFor(maxSeconds);
    for (int64_t i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

 private:
  int64_t FramesFor(double seconds) const;
  RunnerOptions options_;
  Engine engine_;
};

}  // namespace eh
