/*
 * Turns calls on a weak handle into changes to the live tween. A call looks up the system through
 * the handle table, then the tween by slot and generation, so a stale handle yields null and the
 * call does nothing. The setters for ease, loops, delay and clock go through Settable, which also
 * refuses nested tweens; OnComplete and Kill use Resolve alone.
 */
#include "engine/tween/tween.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"

namespace eh::tween {

TweenSystem* Tween::System() const { return static_cast<TweenSystem*>(HandleTable::Lookup(system_)); }

detail::TweenBase* Tween::Resolve() const {
  TweenSystem* system = System();
  return system ? system->Find(slot_, generation_) : nullptr;
}

detail::TweenBase* Tween::Settable(const char* what) const {
  detail::TweenBase* t = Resolve();
  if (t && t->nested) {
    LogError("tween: {} ignored: the tween is inside a sequence, which drives it", what);
    return nullptr;
  }
  return t;
}

Tween& Tween::SetEase(Ease ease) {
  if (detail::TweenBase* t = Settable("SetEase")) t->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  detail::TweenBase* t = Settable("SetLoops");
  if (!t) return *this;
  if (loops == 0 || loops < -1) {
    LogError("tween: SetLoops({}) is neither -1 (endless) nor a count of 1 or more; playing once", loops);
    loops = 1;
  }
  t->loops = loops;
  t->loopType = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  detail::TweenBase* t = Settable("SetDelay");
  if (!t) return *this;
  // An infinite delay would hold the position at minus infinity, so the tween would never begin.
  if (!(seconds >= 0) || !std::isfinite(seconds)) {
    LogError("tween: SetDelay({}) is not a finite number of seconds >= 0; no delay", seconds);
    seconds = 0;
  }
  t->delay = seconds;
  return *this;
}

Tween& Tween::SetRealtime(bool realtime) {
  detail::TweenBase* t = Settable("SetRealtime");
  // A repeated call must not shift the start a second time.
  if (!t || t->realtime == realtime) return *this;
  // Keep the time already played: move the start onto the other clock.
  const Time& time = System()->scene().time();
  // With time 10, unscaledTime 14 and startTime 8, the start moves to 12, so 2 s count as played
  // on either clock.
  t->startTime += realtime ? time.unscaledTime - time.time : time.time - time.unscaledTime;
  t->realtime = realtime;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (detail::TweenBase* t = Resolve()) System()->slots_[t->slot].onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  if (detail::TweenBase* t = Resolve()) t->system->KillNow(*t, complete);
}

double Tween::Duration(bool includeLoops) const {
  const detail::TweenBase* t = Resolve();
  if (!t) return 0;
  return includeLoops ? t->fullDuration() : t->duration;
}

}  // namespace eh::tween
