#pragma once
// A sequence: tweens and callbacks placed on one timeline, played as one tween. It is a Tween
// handle too (loops, delay, real time, completion, kill), except that its clock is not eased:
// ease the tweens inside.
//
//   auto pop = tween::Sequence(gameObject());     // killed silently with the object
//   pop.Append(tween::Scale(t, 0.1f, 0))
//      .Append(tween::Scale(t, 1.3f, 0.35f))
//      .Append(tween::Scale(t, 1.0f, 0.1f));      // lasts 0.45 s
//
// Build a sequence in the frame it is made, from tweens made in that frame: once a sequence or
// a tween has begun (step 5 of the frame), it can no longer be added to or added. Each tween
// inside takes its start values when the sequence reaches it, so a tween that follows another
// on the same value starts where that one ended. A tween inside whose target is destroyed
// drops out silently; the sequence plays on. Passing over several steps in one long frame
// plays each in order, so end values and callbacks are never skipped.
#include <functional>

#include "engine/tween/tween.h"

namespace eh {
class Scene;
class GameObject;
class Component;
}  // namespace eh

namespace eh::tween {

namespace detail {
class SequenceTween;
}

class Sequence : public Tween {
 public:
  Sequence() = default;
  // A new, empty sequence, playing from now.
  explicit Sequence(Scene& scene);
  // Likewise, and killed silently (with everything in it) when `target` is destroyed.
  explicit Sequence(GameObject& target);
  explicit Sequence(Component& target);

  // After everything so far (at the current duration).
  Sequence& Append(Tween tween);
  // At the same time as the tween or callback added just before.
  Sequence& Join(Tween tween);
  // At `atSeconds` [Limit: >= 0] from the start of the sequence; the duration grows to fit.
  Sequence& Insert(float atSeconds, Tween tween);
  // Lengthens the sequence by `seconds` [Limit: >= 0] of nothing.
  Sequence& AppendInterval(float seconds);
  // Calls `callback` when the sequence reaches its current end, or `atSeconds`; once a loop.
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
    Tween::SetLoops(loops, type);
    return *this;
  }
  Sequence& SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return *this;
  }
  Sequence& SetRealtime(bool realtime = true) {
    Tween::SetRealtime(realtime);
    return *this;
  }
  Sequence& OnComplete(std::function<void()> callback) {
    Tween::OnComplete(std::move(callback));
    return *this;
  }
  Sequence& SetEase(Ease) = delete;  // a sequence's clock is not eased; ease the tweens inside

 private:
  Sequence(Scene& scene, HandleTable::Handle target, bool hasTarget);
  detail::SequenceTween* Editable(const char* what) const;
  void Place(Tween tween, double atSeconds, const char* what);
  static void PlaceCallback(detail::SequenceTween& s, double atSeconds, std::function<void()> callback);
};

}  // namespace eh::tween
