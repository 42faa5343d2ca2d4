/*
 * Handles what tweens share whatever they animate: pooled memory, release of the handle slot, the
 * completion callback of a nested tween, and the loop arithmetic that Locate caches between
 * frames.
 */
#include "engine/tween/tween_base.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/pool.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"

namespace eh::tween::detail {

static_assert(sizeof(TweenBase) <= 64, "a tween's shared state should fit one cache line");

TweenBase::~TweenBase() = default;

void* TweenBase::operator new(size_t bytes) { return pool::Allocate(bytes); }
void TweenBase::operator delete(void* p, size_t bytes) { pool::Free(p, bytes); }

void TweenBase::Retire() {
  alive = false;
  // Release sets the slot to 0, so retiring twice cannot put one slot on the free list twice.
  if (slot != 0) system->Release(*this);
}

void TweenBase::CallCompletion() {
  if (slot == 0) return;
  const uint32_t mine = slot;
  // Moved out first, because the callback may start tweens and so grow slots_, relocating the
  // function while it runs.
  std::function<void()> callback = std::move(system->slots_[mine].onComplete);
  if (!callback) return;
  callback();
  // Put it back unless the callback killed this tween or gave it another callback.
  if (slot == mine && !system->slots_[mine].onComplete) system->slots_[mine].onComplete = std::move(callback);
}

double TweenBase::fullDuration() const {
  if (duration <= 0) return 0;
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(duration) * loops;
}

void TweenBase::FindLoop(double position) {
  const double d = duration;
  // Locate has already ruled out a zero duration. Slack aside, position 1.2 in 0.5 s loops gives
  // whole 2 and a loop start of 1.0.
  const double whole = std::floor((position + kTimeSlack) / d);
  loopCycle_ = static_cast<int>(std::min(whole, static_cast<double>(std::numeric_limits<int>::max() - 1)));
  loopStart_ = whole * d;
}

Random& TweenBase::random() const { return system->scene().random(); }

}  // namespace eh::tween::detail
