/*
 * Builds tweens of an object's position, scale and rotation by pairing an access, which reads and
 * writes one transform value, with a motion that says where that value goes. The public functions
 * fix up their settings and pass the pair to Start, which wraps it in a Track on the game object
 * and launches it. The track calls Get on its first step and Set from then on, so a start value is
 * the one found when the tween begins, not when it is made.
 */
#include "engine/tween/transform_tweens.h"

#include <algorithm>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/tween/track.h"
#include "engine/tween/tween_system.h"

namespace eh::tween {
namespace {

// Accesses to the transform of a scene object. The tween holds the object, not the
// transform, so it notices when the object is destroyed.
struct PositionAccess {
  using Value = vec3;
  vec3 Get(GameObject& o) const {
    // A root's world position is its local one; reading that spares a matrix rebuild a frame.
    const Transform& t = o.transform();
    return t.parent() ? t.position() : t.localPosition();
  }
  // World space with or without a parent. For a root this is the space Get read from, so the start
  // and the end of a move stay comparable.
  void Set(GameObject& o, vec3 v) const { o.transform().SetPosition(v); }
};

struct LocalPositionAccess {
  using Value = vec3;
  vec3 Get(GameObject& o) const { return o.transform().localPosition(); }
  void Set(GameObject& o, vec3 v) const { o.transform().SetLocalPosition(v); }
};

struct LocalScaleAccess {
  using Value = vec3;
  vec3 Get(GameObject& o) const { return o.transform().localScale(); }
  void Set(GameObject& o, vec3 v) const { o.transform().SetLocalScale(v); }
};

// A quaternion value, so it pairs only with motions that move a quat; Track checks this at compile
// time. FullWay rotations need angles instead and use the access below.
struct LocalRotationAccess {
  using Value = quat;
  quat Get(GameObject& o) const { return o.transform().localRotation(); }
  void Set(GameObject& o, quat q) const { o.transform().SetLocalRotation(q); }
};

// The local rotation as Euler angles, remembered between full-way rotations.
struct LocalEulerAccess {
  using Value = vec3;
  // Borrowed from the scene's TweenSystem, so it has to outlive the tween.
  detail::EulerMemory* memory;
  detail::EulerMemory::Entry* entry = nullptr;  // found when the tween begins
  vec3 Get(GameObject& o) {
    const vec3 start = memory->LocalAngles(o);
    // Kept as a pointer, so the entry must stay at its address while the tween runs.
    entry = &memory->EntryOf(o);
    return start;
  }
  // Needs the entry that Get found. Track reads before its first write, and a sequence rewinds
  // only children that have begun, so Get has run by then.
  void Set(GameObject& o, vec3 degrees) const { detail::EulerMemory::SetLocalAngles(o, *entry, degrees); }
};

// One axis of a vector access; the other axes are read back every time, so tweens of
// different axes of one value run side by side.
template <class Whole>
struct AxisAccess {
  using Value = float;
  int axis;
  // Whole is made anew for each call, so it must be an access without state. One that remembers
  // something from Get, as LocalEulerAccess does, would lose it here.
  float Get(GameObject& o) const { return Whole().Get(o)[axis]; }
  void Set(GameObject& o, float v) const {
    // With MoveX and MoveY on an object at (1, 2, 3), MoveX writing 5 gives (5, 2, 3), and MoveY
    // writing 7 then gives (5, 7, 3). A vector kept from the start would put x back to 1.
    vec3 whole = Whole().Get(o);
    whole[axis] = v;
    Whole().Set(o, whole);
  }
};

// The Value types of the access and the motion must match. `kind` is only the name Launch reports
// for a bad duration.
template <class Access, class Motion>
Tween Start(Transform& transform, Access access, Motion motion, float duration, const char* kind) {
  GameObject& o = transform.gameObject();
  auto track = std::make_unique<detail::Track<GameObject, Access, Motion>>(o, std::move(access), std::move(motion));
  return detail::Launch(o.scene(), std::move(track), duration, kind);
}

template <class Whole>
Tween StartAxis(Transform& transform, int axis, float to, float duration, const char* kind) {
  return Start(transform, AxisAccess<Whole>{axis}, detail::Lerp<float>{to}, duration, kind);
}

}  // namespace

Tween Move(Transform& t, vec3 to, float d) { return Start(t, PositionAccess{}, detail::Lerp<vec3>{to}, d, "Move"); }
Tween MoveX(Transform& t, float to, float d) { return StartAxis<PositionAccess>(t, 0, to, d, "MoveX"); }
Tween MoveY(Transform& t, float to, float d) { return StartAxis<PositionAccess>(t, 1, to, d, "MoveY"); }
Tween MoveZ(Transform& t, float to, float d) { return StartAxis<PositionAccess>(t, 2, to, d, "MoveZ"); }

Tween LocalMove(Transform& t, vec3 to, float d) {
  return Start(t, LocalPositionAccess{}, detail::Lerp<vec3>{to}, d, "LocalMove");
}
Tween LocalMoveX(Transform& t, float to, float d) { return StartAxis<LocalPositionAccess>(t, 0, to, d, "LocalMoveX"); }
Tween LocalMoveY(Transform& t, float to, float d) { return StartAxis<LocalPositionAccess>(t, 1, to, d, "LocalMoveY"); }
Tween LocalMoveZ(Transform& t, float to, float d) { return StartAxis<LocalPositionAccess>(t, 2, to, d, "LocalMoveZ"); }

Tween Scale(Transform& t, float to, float d) { return Scale(t, vec3(to), d); }
Tween Scale(Transform& t, vec3 to, float d) { return Start(t, LocalScaleAccess{}, detail::Lerp<vec3>{to}, d, "Scale"); }
Tween ScaleX(Transform& t, float to, float d) { return StartAxis<LocalScaleAccess>(t, 0, to, d, "ScaleX"); }
Tween ScaleY(Transform& t, float to, float d) { return StartAxis<LocalScaleAccess>(t, 1, to, d, "ScaleY"); }
Tween ScaleZ(Transform& t, float to, float d) { return StartAxis<LocalScaleAccess>(t, 2, to, d, "ScaleZ"); }

Tween LocalRotate(Transform& t, vec3 eulerDegrees, float d, RotateMode mode) {
  switch (mode) {
    case RotateMode::FullWay: {
      // Angles are moved as plain numbers, so whole turns count: (0, 0, 0) and (0, 0, 360) are the
      // same orientation but different vectors. The memory belongs to the scene's system, so
      // successive FullWay tweens share it.
      const LocalEulerAccess access{&TweenSystem::Of(t.gameObject().scene()).eulerMemory()};
      return Start(t, access, detail::Lerp<vec3>{eulerDegrees}, d, "LocalRotate");
    }
    case RotateMode::Add:
      // Passed on as degrees, because a quaternion made here would reduce a 360 degree spin to no
      // turn.
      return Start(t, LocalRotationAccess{}, detail::RotateAdd{eulerDegrees}, d, "LocalRotate");
    case RotateMode::Shortest:
      break;
  }
  // Shortest leaves the switch to get here. The target is normalized because a rotation needs a
  // unit quaternion.
  return Start(t, LocalRotationAccess{}, detail::RotateShortest{glm::normalize(EulerDegrees(eulerDegrees))}, d,
               "LocalRotate");
}

Tween PunchScale(Transform& t, vec3 punch, float d, int vibrato, float elasticity) {
  // A vibrato below 1 is logged and becomes 1, while elasticity is clamped silently: 1.5 becomes
  // 1.
  const detail::PunchMotion<vec3> motion{punch, detail::AtLeastOne(vibrato, "PunchScale", "vibrato"),
                                         std::clamp(elasticity, 0.0f, 1.0f)};
  return Start(t, LocalScaleAccess{}, motion, d, "PunchScale");
}

Tween ShakeRotation(Transform& t, float d, vec3 strength, int vibrato, float randomness, bool fadeOut,
                    ShakeRandomness mode) {
  // The checked settings make a wave, and ShakeTurn applies it as a rotation, matching the
  // quaternion access. ShakeScale wraps the same kind of wave in ShakeOffset for its vec3.
  const detail::ShakeTurn motion{
      detail::ShakeWave(detail::CheckedShake("ShakeRotation", strength, vibrato, randomness, fadeOut, mode))};
  return Start(t, LocalRotationAccess{}, motion, d, "ShakeRotation");
}
Tween ShakeRotation(Transform& t, float d, float strength, int vibrato, float randomness, bool fadeOut,
                    ShakeRandomness mode) {
  return ShakeRotation(t, d, vec3(strength), vibrato, randomness, fadeOut, mode);
}

Tween ShakeScale(Transform& t, float d, vec3 strength, int vibrato, float randomness, bool fadeOut,
                 ShakeRandomness mode) {
  const detail::ShakeOffset motion{
      detail::ShakeWave(detail::CheckedShake("ShakeScale", strength, vibrato, randomness, fadeOut, mode))};
  return Start(t, LocalScaleAccess{}, motion, d, "ShakeScale");
}
Tween ShakeScale(Transform& t, float d, float strength, int vibrato, float randomness, bool fadeOut,
                 ShakeRandomness mode) {
  return ShakeScale(t, d, vec3(strength), vibrato, randomness, fadeOut, mode);
}

Tween Jump(Transform& t, vec3 to, float height, int jumps, float d, bool snapping) {
  const detail::JumpMotion motion{to, height, detail::AtLeastOne(jumps, "Jump", "jumps"), snapping};
  // Uses the world position access, so `to` is a world position even for an object with a parent.
  return Start(t, PositionAccess{}, motion, d, "Jump");
}

}  // namespace eh::tween
