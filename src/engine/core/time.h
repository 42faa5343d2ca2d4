#pragma once
#include <cstdint>

namespace eh {

// Countdowns subtract the float fixed step, and fifty steps of 0.02 s leave a 1 s timer at
// 4e-7 instead of 0. A countdown this close to zero is over. [s]
inline constexpr float kCountdownSlack = 1e-4f;
inline bool CountdownOver(float remaining) { return remaining <= kCountdownSlack; }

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
