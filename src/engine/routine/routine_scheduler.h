#pragma once
// Runs timed routines for one scene. The scene tells it the clock and when a frame or a fixed
// step happens; it resumes every routine that is due, in the order the routines were started.
#include <cstdint>
#include <vector>

#include "engine/routine/routine.h"

namespace eh {

// Frame times add up with rounding error (six frames of 1/60 s fall short of 0.1 by an ulp), so
// a wait, or a delayed destruction, is over once the clock is within this of its end. [s]
inline constexpr double kTimeSlack = 1e-6;

// A started routine. Copyable and weak: once the routine ends or is stopped, the handle is
// simply stale, and stopping it again is harmless.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
};

struct RoutineClock {
  double time = 0;          // scaled seconds since the scene began
  double unscaledTime = 0;  // real seconds since the scene began
  int64_t frame = 0;        // frames begun
  int64_t fixedStep = 0;    // fixed steps done
};

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineClock& clock() { return clock_; }

  // Takes the routine, runs it at once up to its first wait and returns its handle; an empty
  // handle when it finished without waiting (or `routine` was empty).
  RoutineHandle Start(const void* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const void* owner);
  void StopEverything();

  bool IsRunning(RoutineHandle handle) const;
  size_t RunningCount() const;
  size_t RunningCount(const void* owner) const;

  // Step 4 of a frame: resumes the routines whose frame or scaled or real wait is over.
  void ResumeFrame();
  // After a fixed step: resumes the routines waiting for it.
  void ResumeFixedStep();

 private:
  friend struct RoutineWait;
  struct Entry {
    const void* owner = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // innermost routine to resume
    RoutineWait::Kind kind = RoutineWait::Kind::NextFrame;
    double wakeTime = 0;
    int64_t wakeFrame = 0;
    int64_t wakeFixedStep = 0;
    uint32_t generation = 1;
    bool alive = false;
    bool running = false;
    bool stopRequested = false;
  };

  void Suspend(uint32_t entry, const RoutineWait& wait, std::coroutine_handle<> leaf);
  bool Due(const Entry& e, bool fixedPass) const;
  void Run(uint32_t index, std::coroutine_handle<> what);
  void Finish(uint32_t index);
  void ResumeDue(bool fixedPass);

  RoutineClock clock_;
  std::vector<Entry> entries_{Entry{}};  // slot 0 unused
  std::vector<uint32_t> free_;
  std::vector<uint32_t> order_;    // entries in start order
  std::vector<uint32_t> retired_;  // finished, not yet reusable

};

}  // namespace eh
