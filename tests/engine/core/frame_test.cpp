/*
 * Checks how the runner turns frames into fixed steps, updates and clock readings under different
 * frame lengths and time scales. A counting component or the runner's time is read after a known
 * number of frames. Scaled time drives the fixed steps, while updates and real time go on during a
 * pause.
 */
#include <gtest/gtest.h>

#include "engine/core/runner.h"

namespace eh {
namespace {

// Notes deltaTime inside FixedUpdate, where it must read as the step length and not as the length
// of the frame.
struct Counter : Component {
  int fixed = 0, updates = 0;
  float lastFixedDelta = 0;
  void FixedUpdate() override {
    ++fixed;
    lastFixedDelta = time().deltaTime;
  }
  void Update() override { ++updates; }
};

TEST(Frame, FixedStepsFollowScaledTime) {
  struct Case {
    float frameTime;
    float timeScale;
    int frames;
    int expectedSteps;
  };
  // Steps come to frames * frame time * scale / 0.02, as in 100 * 0.02 * 0.5 / 0.02 = 50. The last
  // row is the exception: 1/3 s holds 16.67 steps, and 3 frames give 48 rather than 50, so the
  // fraction is not carried over.
  const Case cases[] = {
      {0.02f, 1, 50, 50},     // one step a frame
      {1 / 60.0f, 1, 60, 50},  // about every 1.2 frames
      {0.05f, 1, 20, 50},     // 2 or 3 steps a frame
      {0.02f, 0.5f, 100, 50},
      {0.02f, 2, 25, 50},
      {0.02f, 0, 100, 0},     // paused: no step at all
      {1.0f, 1, 3, 48},       // frames clamp to 1/3 s: 16 steps each
  };
  for (const Case& c : cases) {
    Runner runner(RunnerOptions{c.frameTime});
    runner.time().timeScale = c.timeScale;
    auto& counter = runner.scene().CreateObject("C").AddComponent<Counter>();
    runner.Frames(c.frames);
    EXPECT_EQ(counter.fixed, c.expectedSteps) << c.frameTime << " x" << c.timeScale;
    EXPECT_EQ(counter.updates, c.frames) << "Update runs every frame, paused or not";
    if (c.expectedSteps > 0) {
      EXPECT_FLOAT_EQ(counter.lastFixedDelta, 0.02f) << "deltaTime inside a fixed step is the step";
    }
  }
}

TEST(Frame, PausedFramesStillAdvanceRealTime) {
  Runner runner;
  runner.time().timeScale = 0;
  runner.Advance(1.0);
  EXPECT_EQ(runner.time().time, 0.0);
  EXPECT_NEAR(runner.time().unscaledTime, 1.0, 1e-5);
  EXPECT_EQ(runner.time().deltaTime, 0.0f);
  // 1.0 s in the default frames of 0.02 s.
  EXPECT_EQ(runner.time().frameCount, 50);
}

TEST(Frame, GameTimeMatchesFixedTimeAtOneStepPerFrame) {
  Runner runner;
  runner.Advance(10.0);
  EXPECT_NEAR(runner.time().time, 10.0, 1e-5);
  EXPECT_NEAR(runner.time().fixedTime, 10.0, 1e-5);
  EXPECT_EQ(runner.time().fixedStepCount, 500);
}

}  // namespace
}  // namespace eh
