#pragma once
// A handle to a running tween. Copy it, keep it in a field, kill it later: it is weak, like
// Ref<T>. Once the tween has completed or been killed (or its target or scene is gone) the
// handle is stale; every call on a stale or empty handle does nothing.
//
//   tween::LocalMoveX(transform(), 3.0f, 0.5f).SetEase(Ease::Linear).OnComplete([] { ... });
//
// Settings take effect at once, so set them in the frame the tween is made. A tween inside a
// sequence is driven by the sequence: its settings are fixed once it is added, and it
// completes with the sequence (see sequence.h).
#include <cstdint>
#include <functional>

#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_options.h"

namespace eh::tween {

class TweenSystem;
namespace detail {
class TweenBase;
}

class Tween {
 public:
  Tween() = default;

  // The curve from start to end; Ease::OutQuad unless set.
  Tween& SetEase(Ease ease);
  // `loops` runs of the tween [Limit: -1 for endless, else >= 1], each restarting from the
  // start value or going on from where the last ended.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Waits `seconds` [Limit: >= 0] before it begins (and takes its start values then).
  Tween& SetDelay(float seconds);
  // Runs on real time, so it plays through a pause (time scale 0); scaled time by default.
  Tween& SetRealtime(bool realtime = true);
  // Called once, after the tween has written its end value. Not called when it is killed
  // without completing or its target is destroyed.
  Tween& OnComplete(std::function<void()> callback);

  // Stops the tween where it is. With `complete` it first jumps to its end value (an endless
  // one to the end of the loop it is in) and calls its completion callback.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }

  // Still playing (or waiting on its delay).
  bool IsActive() const { return Resolve() != nullptr; }
  explicit operator bool() const { return IsActive(); }
  // [s] one loop, or all loops, without the delay: infinity when endless; 0 once stale.
  double Duration(bool includeLoops = true) const;

  // The same tween (two stale handles of one tween stay equal).
  bool operator==(const Tween& o) const {
    return system_.index == o.system_.index && system_.generation == o.system_.generation && slot_ == o.slot_ &&
           generation_ == o.generation_;
  }

 protected:
  friend class TweenSystem;
  friend class Sequence;
  Tween(HandleTable::Handle system, uint32_t slot, uint32_t generation)
      : system_(system), slot_(slot), generation_(generation) {}
  TweenSystem* System() const;
  detail::TweenBase* Resolve() const;
  // The tween, if its settings may still change; logs why not otherwise.
  detail::TweenBase* Settable(const char* what) const;

  HandleTable::Handle system_;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace eh::tween
