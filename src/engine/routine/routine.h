#pragma once
// Timed routines: C++20 coroutines that wait in game time.
//
//   Routine Building::ShowUpgradeAreaDelay() {
//     co_await Wait(1.0f);          // scaled game time; Wait(0) resumes next frame
//     upgradeArea->Init();
//   }
//   StartRoutine(ShowUpgradeAreaDelay());   // runs at once up to the first wait
//
// A routine may co_await another Routine; the inner one runs at once and the outer one goes on
// when it finishes. Stopping a routine destroys it at its current wait (locals are destroyed,
// nothing after the wait runs). A routine belongs to an owner (a component) and never outlives it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace eh {

class RoutineScheduler;

class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    uint32_t entry = 0;                    // scheduler slot of the outermost routine
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Final {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
          auto next = h.promise().continuation;
          return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return Final{};
    }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine inside another runs it at once, in the same scheduler slot.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    auto& pp = parent.promise();
    handle_.promise().scheduler = pp.scheduler;
    handle_.promise().entry = pp.entry;
    handle_.promise().continuation = parent;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : handle_(h) {}
  Handle Release() { return std::exchange(handle_, {}); }
  Handle handle_;
};

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind : uint8_t { Seconds, RealSeconds, NextFrame, NextFixedStep };
  Kind kind = Kind::NextFrame;
  double seconds = 0;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Scaled game time: stands still while the time scale is 0. Resumes in the first frame at which
// the time has passed, never in the frame it was started.
inline RoutineWait Wait(double seconds) { return {RoutineWait::Kind::Seconds, seconds}; }
// Real time: goes on while the game is paused.
inline RoutineWait WaitRealtime(double seconds) { return {RoutineWait::Kind::RealSeconds, seconds}; }
inline RoutineWait NextFrame() { return {RoutineWait::Kind::NextFrame, 0}; }
// Resumes after the next fixed step's physics and reports.
inline RoutineWait NextFixedStep() { return {RoutineWait::Kind::NextFixedStep, 0}; }

}  // namespace eh
