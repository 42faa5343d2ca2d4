#pragma once
// The tweens of one scene, advanced in step 5 of the frame (after timed routines resume,
// before LateUpdate). A tween's clock starts the moment it is made: one made during Update
// takes its start values and writes its first value in that frame's step 5, and ends in the
// first frame at which its duration has passed, as a routine's Wait of the same length does.
// A tween made during step 5 (in a completion callback) begins at once.
//
// Scaled time unless a tween is set to real time, so a time scale of 0 stands them still.
// A tween whose target is destroyed is killed silently in the next step; one whose target is
// only deactivated plays on (a hidden panel still fades out). Tweens run in the order they
// were made, so of two on one value the newer writes last.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_system.h"
#include "engine/tween/euler_memory.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_base.h"

namespace eh {
class Scene;
}

namespace eh::tween {

class TweenSystem final : public SceneSystem {
 public:
  explicit TweenSystem(Scene& scene);
  ~TweenSystem() override;

  // The scene's tween system, added on first use.
  static TweenSystem& Of(Scene& scene);

  void Frame(const Time& time) override;

  // Tweens and sequences playing on their own (not counting those inside sequences).
  size_t playingCount() const;
  // Kills every tween of the scene; with `complete`, each first jumps to its end.
  void KillAll(bool complete = false);

  // Takes a new tween, playing from now; the factories call this. `tween` must not be begun.
  Tween Add(std::unique_ptr<detail::TweenBase> tween);
  // The angles full-way rotations left on each object (for those rotations).
  detail::EulerMemory& eulerMemory() { return eulerMemory_; }

 private:
  friend class Tween;
  friend class Sequence;
  friend class detail::TweenBase;
  struct Slot {
    detail::TweenBase* tween = nullptr;
    uint32_t generation = 1;
    std::function<void()> onComplete;
  };

  Tween HandleOf(const detail::TweenBase& tween) const;
  detail::TweenBase* Find(uint32_t slot, uint32_t generation) const;
  uint32_t Register(detail::TweenBase& tween);
  void Release(detail::TweenBase& tween);
  // [s] on the tween's clock since its first loop began (negative during its delay).
  double PositionOf(const detail::TweenBase& tween) const;
  static double PositionOf(const detail::TweenBase& tween, const Time& time) {
    return (tween.realtime ? time.unscaledTime : time.time) - tween.startTime - tween.delay;
  }
  void Finish(detail::TweenBase& tween);
  void CompleteNow(detail::TweenBase& tween);
  void KillNow(detail::TweenBase& tween, bool complete);
  // Moves a top-level tween into a sequence; nullptr if it is not one of ours.
  std::unique_ptr<detail::TweenBase> TakeForNesting(detail::TweenBase& tween);
  // Frees the tweens that are over. Only at the end of a frame, so no tween is freed while
  // code of it (a callback) is running.
  void Compact();

  HandleTable::Handle handle_;
  std::vector<Slot> slots_{Slot{}};  // slot 0 unused, so empty handles find nothing
  std::vector<uint32_t> freeSlots_;
  std::vector<std::unique_ptr<detail::TweenBase>> playing_;  // in the order they were made
  detail::EulerMemory eulerMemory_;
  bool needsCompact_ = false;
};

}  // namespace eh::tween
