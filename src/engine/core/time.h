#pragma once
#include <cstdint>

namespace eh {

// The clock of a run. Inside FixedUpdate and the fixed-step systems, `deltaTime` is the fixed
// step and `time` the fixed-step time, so per-step countdowns can read one field everywhere.
struct Time {
  float deltaTime = 0;           // [s] scaled frame time, or the fixed step inside one
  float unscaledDeltaTime = 0;   // [s] real frame time (clamped like deltaTime)
  float fixedDeltaTime = 0.02f;  // [s] length of one fixed step
  float timeScale = 1;           // [Limit: >= 0] 0 pauses fixed steps, routines and tweens
  float maximumDeltaTime = 0.3333333f;  // [s] longest frame, and most game time of fixed steps per frame
  double time = 0;               // [s] scaled time since start
  double unscaledTime = 0;       // [s] real time since start
  double fixedTime = 0;          // [s] time of the last fixed step
  int64_t frameCount = 0;
  int64_t fixedStepCount = 0;
  bool inFixedStep = false;
};

}  // namespace eh
