#pragma once
// Tweens of any value of any object, read and written through a getter and a setter. This is
// how a module adds its own one-line tweens (a light's colour, an image's opacity, a camera's
// field of view):
//
//   inline tween::Tween Color(Light& light, vec4 to, float duration) {
//     return tween::To(light, &Light::color, &Light::SetColor, to, duration);
//   }
//   tween::To(image, &Image::color, vec4(1, 1, 1, 0), 0.25f);   // a plain field
//
// The target is a Component (or a GameObject) held weakly: once it is destroyed the tween ends
// silently. Values are float, vec2, vec3 or vec4 (a colour); the type is the getter's. The
// getter is called as get(target), the setter as set(target, value): lambdas, member function
// pointers and data member pointers all work. Durations are seconds [Limit: >= 0].
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/tween/track.h"
#include "engine/tween/tween.h"

namespace eh::tween {

template <class C>
concept TweenTarget = std::derived_from<C, Component> || std::same_as<C, GameObject>;

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, vec2> || std::same_as<T, vec3> || std::same_as<T, vec4>;

namespace detail {

template <class G, class... Target>
using ValueOf = std::decay_t<std::invoke_result_t<G&, Target&...>>;

template <class T, class G, class S>
struct CallAccess {
  using Value = T;
  G get;
  S set;
  template <class C>
  T Get(C& target) {
    return static_cast<T>(std::invoke(get, target));
  }
  template <class C>
  void Set(C& target, const T& value) {
    if constexpr (std::is_member_object_pointer_v<S>) {
      target.*set = value;
    } else {
      std::invoke(set, target, value);
    }
  }
  T Get() { return static_cast<T>(std::invoke(get)); }
  void Set(const T& value) { std::invoke(set, value); }
};

template <TweenTarget C, class T, class G, class S, class Motion>
Tween StartOn(C& target, G get, S set, Motion motion, float duration, const char* kind) {
  static_assert(TweenValue<T>, "tweened values are float, vec2, vec3 or vec4");
  using Access = CallAccess<T, G, S>;
  auto track =
      std::make_unique<Track<C, Access, Motion>>(target, Access{std::move(get), std::move(set)}, std::move(motion));
  return Launch(target.scene(), std::move(track), duration, kind);
}

}  // namespace detail

// The value of `target` read by `get` and written by `set` goes to `to`.
template <TweenTarget C, class G, class S>
Tween To(C& target, G get, S set, detail::ValueOf<G, C> to, float duration) {
  using T = detail::ValueOf<G, C>;
  return detail::StartOn<C, T>(target, std::move(get), std::move(set), detail::Lerp<T>{to}, duration, "To");
}

// A data member of `target` goes to `to`: To(image, &Image::color, vec4(1), 0.5f).
template <TweenTarget C, class Base, TweenValue T>
requires std::derived_from<C, Base> || std::same_as<C, Base> Tween To(C& target, T Base::*field,
                                                                      std::type_identity_t<T> to, float duration) {
  return detail::StartOn<C, T>(target, field, field, detail::Lerp<T>{to}, duration, "To");
}

// A value with no target object: get() and set(value) must stay valid while the tween runs,
// so capture Refs rather than pointers. Prefer the forms with a target where there is one.
template <class G, class S>
Tween To(Scene& scene, G get, S set, detail::ValueOf<G> to, float duration) {
  using T = detail::ValueOf<G>;
  static_assert(TweenValue<T>, "tweened values are float, vec2, vec3 or vec4");
  using Access = detail::CallAccess<T, G, S>;
  auto track = std::make_unique<detail::Track<void, Access, detail::Lerp<T>>>(Access{std::move(get), std::move(set)},
                                                                              detail::Lerp<T>{to});
  return detail::Launch(scene, std::move(track), duration, "To");
}

// The value swings out by `punch` and back, as PunchScale in transform_tweens.h does.
template <TweenTarget C, class G, class S>
Tween Punch(C& target, G get, S set, detail::ValueOf<G, C> punch, float duration, int vibrato = 10,
            float elasticity = 1) {
  using T = detail::ValueOf<G, C>;
  const detail::PunchMotion<T> motion{punch, detail::AtLeastOne(vibrato, "Punch", "vibrato"),
                                      std::clamp(elasticity, 0.0f, 1.0f)};
  return detail::StartOn<C, T>(target, std::move(get), std::move(set), motion, duration, "Punch");
}

// A vec3 value jitters, as ShakeScale in transform_tweens.h does.
template <TweenTarget C, class G, class S>
Tween Shake(C& target, G get, S set, float duration, vec3 strength, int vibrato = 10, float randomness = 90,
            bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full) {
  static_assert(std::same_as<detail::ValueOf<G, C>, vec3>, "shakes move vec3 values");
  const detail::ShakeOffset motion{
      detail::ShakeWave(detail::CheckedShake("Shake", strength, vibrato, randomness, fadeOut, mode))};
  return detail::StartOn<C, vec3>(target, std::move(get), std::move(set), motion, duration, "Shake");
}

// A vec3 position jumps to `to`, as Jump in transform_tweens.h does (a body moved by physics).
template <TweenTarget C, class G, class S>
Tween Jump(C& target, G get, S set, vec3 to, float height, int jumps, float duration, bool snapping = false) {
  static_assert(std::same_as<detail::ValueOf<G, C>, vec3>, "jumps move vec3 positions");
  const detail::JumpMotion motion{to, height, detail::AtLeastOne(jumps, "Jump", "jumps"), snapping};
  return detail::StartOn<C, vec3>(target, std::move(get), std::move(set), motion, duration, "Jump");
}

}  // namespace eh::tween
