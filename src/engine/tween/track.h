#pragma once
// Internal: a tween of one value of one target. An Access reads and writes the value
// (`Value Get(C&)`, `void Set(C&, Value)`); a Motion from motion.h says where the value is at
// each moment. The target is held weakly: once it is destroyed, the tween ends silently.
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/ref.h"
#include "engine/tween/motion.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_base.h"

namespace eh {
class Scene;
}

namespace eh::tween::detail {

// Starts `tween` in `scene`, lasting `duration` [s] a loop. A negative or non-finite duration
// (say, from broken content) is reported naming `kind` and played as 0: the value snaps.
Tween Launch(Scene& scene, std::unique_ptr<TweenBase> tween, float duration, const char* kind);
// `value` if it is at least 1; otherwise reports `kind` and `field` and gives 1.
int AtLeastOne(int value, const char* kind, const char* field);
// Shake settings with the vibrato checked like AtLeastOne and the randomness clamped to 0..180.
ShakeSettings CheckedShake(const char* kind, vec3 strength, int vibrato, float randomness, bool fadeOut,
                           ShakeRandomness mode);

// The target, or none: `Value Get()` and `void Set(Value)` on the access then.
template <class C>
struct TargetRef {
  Ref<C> ref;
  C* get() const { return ref.get(); }
};
template <>
struct TargetRef<void> {
  struct None {
  } none;
  None* get() const { return const_cast<None*>(&none); }
};

template <class C, class Access, class Motion>
class Track final : public TweenBase {
  static_assert(std::is_same_v<typename Access::Value, typename Motion::Value>,
                "the motion must move the type of value the access reads and writes");

 public:
  template <class T>
  requires std::is_same_v<T, C> Track(T& target, Access access, Motion motion)
      : target_{Ref<C>(&target)}, access_(std::move(access)), motion_(std::move(motion)) {}
  Track(Access access, Motion motion) requires std::is_void_v<C> : access_(std::move(access)),
                                                                   motion_(std::move(motion)) {}

  // The whole step in one call, so a frame costs one virtual call per tween.
  Outcome GoTo(double position, int outerCycles) override {
    auto* c = target_.get();
    if (!c) return Outcome::TargetGone;
    if (!begun) {
      motion_.Begin(Read(*c), random());
      begun = true;
    }
    const Cursor at = Locate(position);
    Write(*c, Evaluate(ease, at.fraction), outerCycles * RunIncrements() + Increment(at.cycle));
    return at.atEnd ? Outcome::Ended : Outcome::Playing;
  }
  void Rewind(int outerCycles) override {
    if (auto* c = target_.get()) Write(*c, 0, outerCycles * RunIncrements());
  }
  bool TargetAlive() const override { return target_.get() != nullptr; }

 private:
  template <class T>
  typename Motion::Value Read(T& c) {
    if constexpr (std::is_void_v<C>) {
      return access_.Get();
    } else {
      return access_.Get(c);
    }
  }
  template <class T>
  void Write(T& c, float progress, int increments) {
    if constexpr (std::is_void_v<C>) {
      access_.Set(motion_.At(progress, increments));
    } else {
      access_.Set(c, motion_.At(progress, increments));
    }
  }

  TargetRef<C> target_;
  [[no_unique_address]] Access access_;
  Motion motion_;
};

}  // namespace eh::tween::detail
