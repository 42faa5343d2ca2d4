/*
 * Checks the numbers a tween is made from, then hands the tween to the TweenSystem of its scene. A
 * bad duration or count is logged and replaced, so the caller still gets a tween back.
 */
#include "engine/tween/track.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"

namespace eh::tween::detail {

Tween Launch(Scene& scene, std::unique_ptr<TweenBase> tween, float duration, const char* kind) {
  // Written as a negation so that NaN is caught too, since NaN >= 0 is false.
  if (!(duration >= 0) || !std::isfinite(duration)) {
    LogError("tween: {} duration {} is not a finite number of seconds >= 0; it snaps to its end", kind, duration);
    duration = 0;
  }
  tween->duration = duration;
  return TweenSystem::Of(scene).Add(std::move(tween));
}

int AtLeastOne(int value, const char* kind, const char* field) {
  if (value >= 1) return value;
  LogError("tween: {} {} {} is below 1; using 1", kind, field, value);
  return 1;
}

ShakeSettings CheckedShake(const char* kind, vec3 strength, int vibrato, float randomness, bool fadeOut,
                           ShakeRandomness mode) {
  return {strength, AtLeastOne(vibrato, kind, "vibrato"), std::clamp(randomness, 0.0f, 180.0f), fadeOut, mode};
}

}  // namespace eh::tween::detail
