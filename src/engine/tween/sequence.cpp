#include "engine/tween/sequence.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween_system.h"

namespace eh::tween {
namespace detail {

// A callback on a sequence's timeline: fires each time the sequence reaches it.
class CallbackTween final : public TweenBase {
 public:
  explicit CallbackTween(std::function<void()> callback) : callback_(std::move(callback)) {}
  Outcome GoTo(double, int) override {
    begun = true;
    if (callback_) callback_();
    return Outcome::Ended;
  }
  void Rewind(int) override {}

 private:
  std::function<void()> callback_;
};

class SequenceTween final : public TweenBase {
 public:
  SequenceTween() { ease = Ease::Linear; }

  Outcome GoTo(double position, int outerCycles) override;
  void Rewind(int outerCycles) override;
  void Retire() override;
  bool TargetAlive() const override { return !hasTarget || HandleTable::Lookup(target) != nullptr; }

  // Places `child` at `at` seconds; its own delay moves it later.
  void Add(std::unique_ptr<TweenBase> child, double at);

  HandleTable::Handle target;
  bool hasTarget = false;
  double lastAt = 0;  // where the last tween or callback went, for Join

 private:
  struct Child {
    std::unique_ptr<TweenBase> tween;
    double start = 0;   // [s] into a loop of the sequence
    double span = 0;    // [s] all its loops
    bool done = false;  // reached its end in this loop
  };
  void Play(double local, int increments);
  void NewCycle(int increments);
  void RewindChildren(int increments);

  std::vector<Child> children_;  // by start, then in the order added
  int cycle_ = 0;                // the loop played last
};

void SequenceTween::Add(std::unique_ptr<TweenBase> child, double at) {
  Child c;
  c.start = at + child->delay;
  c.span = child->fullDuration();
  child->delay = 0;
  c.tween = std::move(child);
  duration = std::max(duration, static_cast<float>(c.start + c.span));
  lastAt = at;
  auto it = std::upper_bound(children_.begin(), children_.end(), c.start,
                             [](double start, const Child& other) { return start < other.start; });
  children_.insert(it, std::move(c));
}

Outcome SequenceTween::GoTo(double position, int outerCycles) {
  if (!TargetAlive()) return Outcome::TargetGone;
  begun = true;
  const Cursor at = Locate(position);
  const int base = outerCycles * RunIncrements();
  // Loops passed over in one step are played out, so their callbacks and ends are not lost.
  while (cycle_ < at.cycle) {
    Play(duration, base + Increment(cycle_));
    if (!alive) return Outcome::Playing;  // a callback killed it; the caller sees it is dead
    ++cycle_;
    NewCycle(base + Increment(cycle_));
  }
  Play(at.local, base + Increment(cycle_));
  return at.atEnd ? Outcome::Ended : Outcome::Playing;
}

void SequenceTween::Play(double local, int increments) {
  for (Child& c : children_) {
    if (c.done) continue;
    const double position = local - c.start;
    if (position + kTimeSlack < 0) break;  // this and every later one not reached yet
    TweenBase& t = *c.tween;
    if (!t.alive) {
      c.done = true;  // killed through its handle
      continue;
    }
    // Done before it runs: a callback in it may complete the sequence, which plays here again.
    if (position + kTimeSlack >= c.span) c.done = true;
    const Outcome outcome = t.GoTo(std::max(position, 0.0), increments);
    if (outcome == Outcome::TargetGone) {
      t.Retire();
      c.done = true;
    } else if (outcome == Outcome::Ended) {
      c.done = true;
      t.CallCompletion();
    }
    if (!alive) return;  // a callback killed the sequence
  }
}

void SequenceTween::NewCycle(int increments) {
  if (loopType == LoopType::Restart) RewindChildren(increments);
  for (Child& c : children_) c.done = false;
}

void SequenceTween::RewindChildren(int increments) {
  // Later tweens first, so each value ends up where the earliest tween on it began.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if (it->tween->begun && it->tween->alive) it->tween->Rewind(increments);
  }
}

void SequenceTween::Rewind(int outerCycles) {
  // An enclosing sequence starts a loop again: back to the first loop, whatever this one's type.
  cycle_ = 0;
  RewindChildren(outerCycles * RunIncrements());
  for (Child& c : children_) c.done = false;
}

void SequenceTween::Retire() {
  TweenBase::Retire();
  for (Child& c : children_) {
    if (c.tween->alive) c.tween->Retire();
  }
}

}  // namespace detail

// ------------------------------------------------------------------------------ handle

Sequence::Sequence(Scene& scene) : Sequence(scene, {}, false) {}
Sequence::Sequence(GameObject& target) : Sequence(target.scene(), target.handle(), true) {}
Sequence::Sequence(Component& target) : Sequence(target.scene(), target.handle(), true) {}

Sequence::Sequence(Scene& scene, HandleTable::Handle target, bool hasTarget) {
  auto sequence = std::make_unique<detail::SequenceTween>();
  sequence->target = target;
  sequence->hasTarget = hasTarget;
  static_cast<Tween&>(*this) = TweenSystem::Of(scene).Add(std::move(sequence));
}

detail::SequenceTween* Sequence::Editable(const char* what) const {
  detail::TweenBase* t = Resolve();
  const char* problem = !t          ? "is no longer playing"
                        : t->begun  ? "has begun"
                        : t->nested ? "is inside another sequence"
                                    : nullptr;
  if (problem) {
    LogError("tween sequence: {} ignored: the sequence {}", what, problem);
    return nullptr;
  }
  return static_cast<detail::SequenceTween*>(t);
}

void Sequence::Place(Tween tween, double atSeconds, const char* what) {
  detail::SequenceTween* s = Editable(what);
  if (!s) return;
  detail::TweenBase* t = tween.Resolve();
  const char* problem = !t                       ? "is no longer playing"
                        : t == s                 ? "is the sequence itself"
                        : t->system != s->system ? "belongs to another scene"
                        : t->nested              ? "is already inside a sequence"
                        : t->begun               ? "has already begun (add tweens in the frame they are made)"
                        : t->endless()           ? "loops endlessly, and a sequence needs an end"
                                                 : nullptr;
  if (problem) {
    LogError("tween sequence: {} ignored: the tween {}", what, problem);
    return;
  }
  std::unique_ptr<detail::TweenBase> owned = s->system->TakeForNesting(*t);
  assert(owned && "a live, top-level tween of this system is in its playing list");
  s->Add(std::move(owned), atSeconds);
}

Sequence& Sequence::Append(Tween tween) {
  if (detail::SequenceTween* s = Editable("Append")) Place(tween, s->duration, "Append");
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  if (detail::SequenceTween* s = Editable("Join")) Place(tween, s->lastAt, "Join");
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
  if (!(atSeconds >= 0) || !std::isfinite(atSeconds)) {
    LogError("tween sequence: Insert at {} s ignored: the time must be a finite number >= 0", atSeconds);
    return *this;
  }
  Place(tween, atSeconds, "Insert");
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  detail::SequenceTween* s = Editable("AppendInterval");
  if (!s) return *this;
  if (!(seconds >= 0) || !std::isfinite(seconds)) {
    LogError("tween sequence: AppendInterval({}) ignored: the interval must be a finite number >= 0", seconds);
    return *this;
  }
  s->duration += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (detail::SequenceTween* s = Editable("AppendCallback")) PlaceCallback(*s, s->duration, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  if (!(atSeconds >= 0) || !std::isfinite(atSeconds)) {
    LogError("tween sequence: InsertCallback at {} s ignored: the time must be a finite number >= 0", atSeconds);
    return *this;
  }
  if (detail::SequenceTween* s = Editable("InsertCallback")) PlaceCallback(*s, atSeconds, std::move(callback));
  return *this;
}

void Sequence::PlaceCallback(detail::SequenceTween& s, double atSeconds, std::function<void()> callback) {
  auto cue = std::make_unique<detail::CallbackTween>(std::move(callback));
  cue->system = s.system;
  cue->nested = true;
  s.Add(std::move(cue), atSeconds);
}

}  // namespace eh::tween
