#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eh::tween {

TweenSystem::TweenSystem(Scene& scene) : SceneSystem(scene), handle_(HandleTable::Acquire(this)) {}

TweenSystem::~TweenSystem() { HandleTable::Release(handle_); }

TweenSystem& TweenSystem::Of(Scene& scene) { return scene.GetOrAddSystem<TweenSystem>(system_order::kTweens); }

Tween TweenSystem::Add(std::unique_ptr<detail::TweenBase> tween) {
  detail::TweenBase& t = *tween;
  t.system = this;
  t.startTime = scene().time().time;
  t.slot = Register(t);
  playing_.push_back(std::move(tween));
  return HandleOf(t);
}

size_t TweenSystem::playingCount() const {
  return static_cast<size_t>(
      std::count_if(playing_.begin(), playing_.end(), [](const auto& t) { return t && t->alive; }));
}

void TweenSystem::Frame(const Time& time) {
  // Tweens made by callbacks on the way are appended and run in this pass too.
  for (size_t i = 0; i < playing_.size(); ++i) {
    detail::TweenBase* t = playing_[i].get();
    if (!t || !t->alive) continue;
    const double position = PositionOf(*t, time);
    if (position + kTimeSlack < 0) {  // still waiting on its delay
      if (!t->TargetAlive()) t->Retire();
      continue;
    }
    switch (t->GoTo(std::max(position, 0.0), 0)) {
      case detail::Outcome::Playing:
        break;
      case detail::Outcome::Ended:
        if (t->alive) Finish(*t);  // unless a callback on the way killed it
        break;
      case detail::Outcome::TargetGone:
        t->Retire();  // no callback, no error
        break;
    }
  }
  Compact();
}

void TweenSystem::KillAll(bool complete) {
  // Tweens that completion callbacks start on the way keep playing.
  const size_t n = playing_.size();
  for (size_t i = 0; i < n; ++i) {
    detail::TweenBase* t = playing_[i].get();
    if (t && t->alive) KillNow(*t, complete);
  }
}

// ------------------------------------------------------------------------------ private

Tween TweenSystem::HandleOf(const detail::TweenBase& tween) const {
  return Tween(handle_, tween.slot, slots_[tween.slot].generation);
}

detail::TweenBase* TweenSystem::Find(uint32_t slot, uint32_t generation) const {
  if (slot == 0 || slot >= slots_.size()) return nullptr;
  const Slot& s = slots_[slot];
  return s.generation == generation ? s.tween : nullptr;
}

uint32_t TweenSystem::Register(detail::TweenBase& tween) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].tween = &tween;
  return slot;
}

void TweenSystem::Release(detail::TweenBase& tween) {
  Slot& s = slots_[tween.slot];
  s.tween = nullptr;
  s.onComplete = nullptr;
  if (++s.generation == 0) s.generation = 1;  // generation 0 would match empty handles
  freeSlots_.push_back(tween.slot);
  tween.slot = 0;
  if (!tween.nested) needsCompact_ = true;
}

double TweenSystem::PositionOf(const detail::TweenBase& tween) const { return PositionOf(tween, scene().time()); }

void TweenSystem::Finish(detail::TweenBase& tween) {
  std::function<void()> callback = std::move(slots_[tween.slot].onComplete);
  tween.Retire();
  // The callback may start tweens or kill others; this tween's memory stays until Compact.
  if (callback) callback();
}

void TweenSystem::CompleteNow(detail::TweenBase& tween) {
  if (tween.endless()) {
    // Ends at the end of the loop it is in.
    const double position = std::max(0.0, PositionOf(tween));
    tween.loops = static_cast<int>(std::floor((position + kTimeSlack) / tween.duration)) + 1;
  }
  if (tween.GoTo(tween.fullDuration(), 0) == detail::Outcome::TargetGone) {
    tween.Retire();
    return;
  }
  if (tween.alive) Finish(tween);  // a callback on the way may have killed it
}

void TweenSystem::KillNow(detail::TweenBase& tween, bool complete) {
  if (!tween.alive) return;
  if (tween.nested) {
    if (complete) {
      LogError("tween: Complete ignored: the tween is inside a sequence and completes with it");
      return;
    }
    tween.Retire();  // the sequence skips it from now on
    return;
  }
  if (complete) {
    CompleteNow(tween);
  } else {
    tween.Retire();
  }
}

std::unique_ptr<detail::TweenBase> TweenSystem::TakeForNesting(detail::TweenBase& tween) {
  // Almost always the tween made just before, so search from the back.
  for (auto it = playing_.rbegin(); it != playing_.rend(); ++it) {
    if (it->get() != &tween) continue;
    std::unique_ptr<detail::TweenBase> owned = std::move(*it);
    owned->nested = true;
    needsCompact_ = true;
    return owned;
  }
  return nullptr;
}

void TweenSystem::Compact() {
  if (!needsCompact_) return;
  std::erase_if(playing_, [](const auto& t) { return !t || !t->alive; });
  needsCompact_ = false;
}

}  // namespace eh::tween
