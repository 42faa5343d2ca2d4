#pragma once
// Internal: the state every tween and sequence shares (timing, loops, liveness) and
// the step that puts a tween at a position in time. Game code uses the handles in tween.h and
// sequence.h; the factories in transform_tweens.h and property_tween.h make these objects.
#include <cstddef>
#include <cstdint>

#include "engine/routine/routine_scheduler.h"  // kTimeSlack: tweens and waits end in the same frame
#include "engine/tween/ease.h"
#include "engine/tween/tween_options.h"

namespace eh {
class Random;
}

namespace eh::tween {

class TweenSystem;

namespace detail {

// Where a position in time falls: in which loop, and how far into it.
struct Cursor {
  int cycle = 0;
  double local = 0;    // [s] into the loop
  float fraction = 0;  // local / duration [Limit: 0..1]
  bool atEnd = false;  // at or beyond the end of the last loop
};

// What putting a tween at a position came to.
enum class Outcome : uint8_t {
  Playing,
  Ended,       // at the end of its last loop
  TargetGone,  // its target has been destroyed: the caller kills it silently
};

class TweenBase {
 public:
  TweenBase() = default;
  virtual ~TweenBase();
  TweenBase(const TweenBase&) = delete;
  TweenBase& operator=(const TweenBase&) = delete;

  // Tweens come and go by the dozen every frame (a trailing label starts two a frame), so they
  // live in the engine's size-class pools rather than the general heap.
  static void* operator new(size_t bytes);
  static void operator delete(void* p, size_t bytes);

  // Fields in the order a frame reads them; a plain tween's own part fits one cache line. Its
  // completion callback waits in the system's handle table, as it is needed once at most.
  double startTime = 0;  // [s] on its clock, when it was made
  float duration = 0;    // [s] of one loop
  float delay = 0;       // [s] before the first loop begins
  int loops = 1;         // -1: endless
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  bool realtime = false;  // runs on real time, through pauses
  bool alive = true;      // false once completed or killed
  bool begun = false;     // start values taken
  bool nested = false;    // driven by a sequence, not by the system
  uint32_t slot = 0;      // in the system's handle table; 0 once released
  TweenSystem* system = nullptr;

  // Puts the tween `position` seconds after its first loop began [Limit: >= 0], with
  // `outerCycles` whole runs added by an enclosing incremental sequence.
  virtual Outcome GoTo(double position, int outerCycles) = 0;
  // Back to the values it began from (a restarting sequence). Only called once begun.
  virtual void Rewind(int outerCycles) = 0;
  // No longer playing: releases its handle (and those of everything inside it).
  virtual void Retire();
  // Calls the completion callback of a tween inside a sequence, which may reach its end again
  // in the next loop, so the callback is kept.
  void CallCompletion();
  // False once the object it works on has been destroyed (checked while it waits on a delay).
  virtual bool TargetAlive() const { return true; }

  bool endless() const { return loops < 0 && duration > 0; }
  // [s] all loops, without the delay; infinity when endless.
  double fullDuration() const;
  // True once `position` is at or beyond the end of the last loop.
  bool ReachedEnd(double position) const {
    return duration <= 0 || (loops >= 0 && position + kTimeSlack >= static_cast<double>(duration) * loops);
  }

 protected:
  Cursor Locate(double position) {
    // A zero-duration tween is at its end at once, whatever its loops.
    if (duration <= 0) return {0, 0, 1, true};
    if (ReachedEnd(position)) return {loops > 1 ? loops - 1 : 0, duration, 1, true};
    // Within the slack of a loop's end counts as the next loop, as a routine's wait counts
    // it as over: a 0.1 s loop at 60 frames a second turns over in the sixth frame.
    if (position + kTimeSlack < loopStart_ || position + kTimeSlack >= loopStart_ + duration) FindLoop(position);
    const double local = position > loopStart_ ? position - loopStart_ : 0.0;
    const double fraction = local / duration;
    return {loopCycle_, local, fraction < 1 ? static_cast<float>(fraction) : 1.0f, false};
  }
  // The whole changes an incremental loop adds at `cycle`, and those one full run adds.
  int Increment(int cycle) const { return loopType == LoopType::Incremental ? cycle : 0; }
  int RunIncrements() const { return loopType == LoopType::Incremental && loops > 0 ? loops : 1; }
  Random& random() const;

 private:
  void FindLoop(double position);

  // The loop the last position fell in, so the next, usually in the same loop, costs one
  // division rather than a floor of one.
  double loopStart_ = 0;
  int loopCycle_ = 0;
};

}  // namespace detail
}  // namespace eh::tween
