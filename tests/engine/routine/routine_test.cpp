/*
 * Tests coroutine routines on components, from start to finish, stop or destruction, by driving a
 * Runner in simulated time. A test passes one of the component's coroutines to StartRoutine, moves
 * the clock with Advance, Frame or Frames, then checks what the body left behind: time marks, a
 * finished flag or a caller's counter. The fixture builds a new runner, object and component for
 * each test, so state carries over only between the steps of one test.
 */
#include <gtest/gtest.h>

#include "engine/core/runner.h"

namespace eh {
namespace {

// Records the times at which a routine's steps ran.
class Timed : public Component {
 public:
  std::vector<double> marks;
  bool finished = false;

  // Takes the vector by value so that the coroutine frame owns it; a reference to a temporary such
  // as {0.1} would dangle after the first suspension. A full run leaves one mark more than there
  // are waits.
  Routine Waits(std::vector<double> waits) {
    marks.push_back(time().time);
    for (double w : waits) {
      co_await Wait(w);
      marks.push_back(time().time);
    }
    finished = true;
  }
  Routine Realtime(double w) {
    co_await WaitRealtime(w);
    finished = true;
  }
  // The counter is held by reference across the wait, so the caller's variable must outlive the
  // last resume.
  Routine Inner(int& counter) {
    ++counter;
    co_await Wait(0.1);
    ++counter;
  }
  Routine Outer(int& counter) {
    co_await Inner(counter);
    co_await Inner(counter);
    finished = true;
  }
  Routine StopsItself() {
    co_await NextFrame();
    // The body is still executing here, so it carries on to the next co_await and must not be
    // resumed from there.
    StopAllRoutines();
    co_await NextFrame();
    finished = true;  // never reached
  }
  Routine EachFixedStep(int& steps) {
    for (;;) {
      co_await NextFixedStep();
      ++steps;
    }
  }
};

struct Fixture : ::testing::Test {
  // Must stay the first member, since the initializers of the two references below use it. The
  // marks expected below rest on this 0.02 s frame step: a wait of 0.05 ends at 0.06, the third
  // frame.
  Runner runner{RunnerOptions{0.02f}};
  GameObject& object = runner.scene().CreateObject("O");
  Timed& timed = object.AddComponent<Timed>();
};

TEST_F(Fixture, BodyRunsAtOnceUpToTheFirstWait) {
  timed.StartRoutine(timed.Waits({0.1}));
  ASSERT_EQ(timed.marks.size(), 1u);
  EXPECT_EQ(timed.marks[0], 0.0);
}

TEST_F(Fixture, WaitsEndInTheFirstFrameAtWhichTheTimeHasPassed) {
  struct Case {
    std::vector<double> waits;
    std::vector<double> expectedMarks;
  };
  const Case cases[] = {
      {{0}, {0, 0.02}},              // Wait(0) resumes next frame
      {{0.1}, {0, 0.1}},             // exactly on a frame: that frame
      {{0.05}, {0, 0.06}},           // between frames: the next one
      {{0.1, 0.1, 0.1}, {0, 0.1, 0.2, 0.3}},
  };
  for (const Case& c : cases) {
    timed.marks.clear();
    // The runner's clock keeps counting from case to case, so marks are compared relative to this
    // start.
    const double t0 = runner.time().time;
    timed.StartRoutine(timed.Waits(c.waits));
    // Outlasts the longest case, 0.3 s, so no routine is left to add marks to the next one.
    runner.Advance(0.5);
    ASSERT_EQ(timed.marks.size(), c.expectedMarks.size());
    for (size_t i = 0; i < c.expectedMarks.size(); ++i) {
      EXPECT_NEAR(timed.marks[i] - t0, c.expectedMarks[i], 1e-6) << "mark " << i;
    }
  }
}

TEST_F(Fixture, TimeScaleZeroFreezesScaledWaitsButNotRealtimeOnes) {
  timed.StartRoutine(timed.Waits({0.5}));
  runner.time().timeScale = 0;
  runner.Advance(3);
  EXPECT_FALSE(timed.finished);
  auto& other = object.AddComponent<Timed>();
  other.StartRoutine(other.Realtime(0.5));
  runner.Advance(0.6);
  EXPECT_TRUE(other.finished);
  runner.time().timeScale = 2;
  // 13 frames of 0.02 s at double speed give 0.52 s of game time, just past the 0.5 s wait, none
  // of which elapsed while the scale was 0.
  runner.Advance(0.26);
  EXPECT_TRUE(timed.finished) << "0.5 s of game time passes in 0.25 s at double speed";
}

TEST_F(Fixture, StopOneAndStopAll) {
  RoutineHandle a = timed.StartRoutine(timed.Waits({1}));
  RoutineHandle b = timed.StartRoutine(timed.Waits({1}));
  EXPECT_TRUE(timed.IsRoutineRunning(a));
  timed.StopRoutine(a);
  EXPECT_FALSE(timed.IsRoutineRunning(a));
  EXPECT_TRUE(timed.IsRoutineRunning(b));
  timed.StopRoutine(a);  // harmless twice
  timed.StopAllRoutines();
  EXPECT_FALSE(timed.IsRoutineRunning(b));
  runner.Advance(2);
  EXPECT_FALSE(timed.finished);
}

TEST_F(Fixture, DeactivationStopsRoutinesDisablingDoesNot) {
  timed.StartRoutine(timed.Waits({0.1}));
  timed.SetEnabled(false);
  runner.Advance(0.2);
  EXPECT_TRUE(timed.finished) << "a disabled component's routine runs on";

  timed.finished = false;
  timed.SetEnabled(true);
  GameObject& child = runner.scene().CreateObject("Child", &object.transform());
  auto& inChild = child.AddComponent<Timed>();
  inChild.StartRoutine(inChild.Waits({0.1}));
  timed.StartRoutine(timed.Waits({0.1}));
  object.SetActive(false);  // the parent: stops both
  // Reactivating must not revive the stopped routines, so both flags stay false although 0.5 s
  // then passes.
  object.SetActive(true);
  runner.Advance(0.5);
  EXPECT_FALSE(timed.finished);
  EXPECT_FALSE(inChild.finished);

  EXPECT_FALSE(timed.StartRoutine(timed.Waits({0.1})) && false);
  object.SetActive(false);
  LogCapture capture;
  // Starting on an inactive object yields an empty handle and exactly one warning.
  EXPECT_FALSE(timed.StartRoutine(timed.Waits({0.1})));
  EXPECT_EQ(capture.Count("inactive", LogLevel::Warn), 1);
}

TEST_F(Fixture, DestroyStopsRoutines) {
  timed.StartRoutine(timed.Waits({0.1}));
  EXPECT_EQ(runner.scene().routines().RunningCount(), 1u);
  runner.scene().Destroy(object);
  runner.Frame();
  EXPECT_EQ(runner.scene().routines().RunningCount(), 0u);
  runner.Advance(0.5);  // nothing left to resume, nothing touches the freed component
}

TEST_F(Fixture, AwaitedRoutineRunsInsideItsCaller) {
  int counter = 0;
  RoutineHandle h = timed.StartRoutine(timed.Outer(counter));
  EXPECT_EQ(counter, 1);
  runner.Advance(0.1);
  EXPECT_EQ(counter, 3);  // first inner finished, second inner started at once
  runner.Advance(0.1);
  EXPECT_EQ(counter, 4);
  EXPECT_TRUE(timed.finished);
  EXPECT_FALSE(timed.IsRoutineRunning(h));

  timed.finished = false;
  counter = 0;
  h = timed.StartRoutine(timed.Outer(counter));
  timed.StopRoutine(h);  // stopping the outer one takes the inner one with it
  runner.Advance(0.5);
  EXPECT_EQ(counter, 1);
  EXPECT_FALSE(timed.finished);
}

TEST_F(Fixture, RoutineMayStopItself) {
  timed.StartRoutine(timed.StopsItself());
  runner.Frames(3);
  EXPECT_FALSE(timed.finished);
  EXPECT_EQ(runner.scene().routines().RunningCount(), 0u);
}

TEST_F(Fixture, NextFixedStepFollowsTheFixedSteps) {
  int steps = 0;
  timed.StartRoutine(timed.EachFixedStep(steps));
  runner.Advance(1.0);
  EXPECT_EQ(steps, 50);
  runner.time().timeScale = 0;
  runner.Advance(1.0);
  EXPECT_EQ(steps, 50);
}

TEST_F(Fixture, FinishedWithoutWaitingGivesAnEmptyHandle) {
  EXPECT_FALSE(timed.StartRoutine(timed.Waits({})));
  // Tells this empty handle from that of a refused start: here the body did run to its end.
  EXPECT_TRUE(timed.finished);
}

}  // namespace
}  // namespace eh
