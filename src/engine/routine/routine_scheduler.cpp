/*
 * Keeps started coroutines in a table of slots and resumes the ones whose wait is over. Start
 * fills a slot and runs the routine at once; each co_await on a RoutineWait lands in Suspend,
 * which records the innermost handle and its wake conditions. ResumeFrame and ResumeFixedStep then
 * walk the slots in start order and run what is due, judged against a clock that the owner must
 * advance first. Finished slots pass through a retired list before reuse, and a generation count
 * makes old handles stale.
 */
#include "engine/routine/routine_scheduler.h"

#include <algorithm>
#include <cassert>

namespace eh {
void RoutineWait::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.scheduler->Suspend(p.entry, *this, h);
}

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(const void* owner, Routine routine) {
  if (!routine.valid()) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[index];
  e.owner = owner;
  e.root = routine.Release();
  e.leaf = e.root;
  e.alive = true;
  e.stopRequested = false;
  // Both must be set before the first resume: a wait reads them from the promise to find its slot,
  // and an awaited inner routine copies them from its parent.
  e.root.promise().scheduler = this;
  e.root.promise().entry = index;
  order_.push_back(index);
  // Taken before running, since finishing raises the generation: a routine that ends without
  // waiting in slot 1 at generation 1 leaves {1, 1} stale, so an empty handle is returned.
  const RoutineHandle handle{index, e.generation};
  Run(index, e.root);
  return IsRunning(handle) ? handle : RoutineHandle{};
}

void RoutineScheduler::Suspend(uint32_t index, const RoutineWait& wait, std::coroutine_handle<> leaf) {
  Entry& e = entries_[index];
  e.leaf = leaf;
  e.kind = wait.kind;
  // With frame 10 current this gives 11, so even a zero or negative wait cannot resume again in
  // the same pass.
  e.wakeFrame = clock_.frame + 1;
  e.wakeFixedStep = clock_.fixedStep + 1;
  switch (wait.kind) {
    case RoutineWait::Kind::Seconds: e.wakeTime = clock_.time + wait.seconds; break;
    case RoutineWait::Kind::RealSeconds: e.wakeTime = clock_.unscaledTime + wait.seconds; break;
    default: e.wakeTime = 0; break;
  }
}

void RoutineScheduler::Run(uint32_t index, std::coroutine_handle<> what) {
  entries_[index].running = true;
  what.resume();
  // `entries_` may have grown while the routine ran; index again.
  Entry& e = entries_[index];
  e.running = false;
  // `root` is tested, not the handle resumed: an inner routine that ends hands control to its
  // parent within the same resume, and the slot is finished only when the outermost one is.
  if (e.stopRequested || e.root.done()) Finish(index);
}

void RoutineScheduler::Finish(uint32_t index) {
  Entry& e = entries_[index];
  if (!e.alive) return;
  auto root = e.root;
  e.alive = false;
  e.root = {};
  e.leaf = {};
  e.owner = nullptr;
  // Skips 0 on wrap-around, the generation of a default handle.
  if (++e.generation == 0) e.generation = 1;
  retired_.push_back(index);
  // Destroying the frame runs destructors of its locals, which may stop other routines:
  // this entry is already released, so that is safe.
  root.destroy();
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (!IsRunning(h)) return;
  Entry& e = entries_[h.index];
  if (e.running) {
    // A coroutine that is executing may not be destroyed, so one that stops itself runs on to its
    // next suspension.
    e.stopRequested = true;  // destroyed when it returns to us
  } else {
    Finish(h.index);
  }
}

void RoutineScheduler::StopAll(const void* owner) {
  for (uint32_t i = 1; i < entries_.size(); ++i) {
    if (entries_[i].alive && entries_[i].owner == owner) Stop({i, entries_[i].generation});
  }
}

void RoutineScheduler::StopEverything() {
  for (uint32_t i = 1; i < entries_.size(); ++i) {
    if (entries_[i].alive) Stop({i, entries_[i].generation});
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  if (h.index == 0 || h.index >= entries_.size()) return false;
  const Entry& e = entries_[h.index];
  return e.alive && e.generation == h.generation && !e.stopRequested;
}

size_t RoutineScheduler::RunningCount() const {
  size_t n = 0;
  for (const Entry& e : entries_) n += e.alive && !e.stopRequested;
  return n;
}

size_t RoutineScheduler::RunningCount(const void* owner) const {
  size_t n = 0;
  for (const Entry& e : entries_) n += e.alive && !e.stopRequested && e.owner == owner;
  return n;
}

bool RoutineScheduler::Due(const Entry& e, bool fixedPass) const {
  // A running routine's `leaf` is not suspended at a wait, so it must not be resumed again.
  if (!e.alive || e.running || e.stopRequested) return false;
  using K = RoutineWait::Kind;
  if (fixedPass) return e.kind == K::NextFixedStep && clock_.fixedStep >= e.wakeFixedStep;
  switch (e.kind) {
    case K::NextFrame: return clock_.frame >= e.wakeFrame;
    case K::Seconds: return clock_.frame >= e.wakeFrame && clock_.time + kTimeSlack >= e.wakeTime;
    case K::RealSeconds:
      return clock_.frame >= e.wakeFrame && clock_.unscaledTime + kTimeSlack >= e.wakeTime;
    case K::NextFixedStep: return false;
  }
  return false;
}

void RoutineScheduler::ResumeDue(bool fixedPass) {
  // Routines started during this pass have waits that end later, so the original count is
  // enough; their order entries are appended behind.
  const size_t count = order_.size();
  for (size_t k = 0; k < count; ++k) {
    const uint32_t index = order_[k];
    Entry& e = entries_[index];
    if (Due(e, fixedPass)) Run(index, e.leaf);
  }
  // Slots of finished routines are reused only now, so `order_` never names a slot twice.
  if (!retired_.empty()) {
    std::erase_if(order_, [this](uint32_t i) { return !entries_[i].alive; });
    free_.insert(free_.end(), retired_.begin(), retired_.end());
    retired_.clear();
  }
}

void RoutineScheduler::ResumeFrame() { ResumeDue(false); }
void RoutineScheduler::ResumeFixedStep() { ResumeDue(true); }

}  // namespace eh
