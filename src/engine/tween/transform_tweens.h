#pragma once
// Tweens of a scene object's transform. Each takes its start value when it begins (in step 5
// of the frame it is made, or after its delay) and is killed silently if the object is
// destroyed. Several tweens may work on one value at once; the one made last writes last.
//
//   tween::Scale(model, 1.2f, 0.1f);
//   tween::PunchScale(label, vec3(0.3f), 0.1f, 1, 1);
//   tween::Jump(item, landing, 4, 1, 1.0f);
//   tween::LocalRotate(circle, {0, 0, 360}, speed, RotateMode::Add)
//       .SetLoops(-1).SetEase(Ease::Linear);
#include "engine/core/math.h"
#include "engine/tween/tween_options.h"
#include "engine/tween/tween.h"

namespace eh {
class Transform;
}

namespace eh::tween {

// --- position; durations in seconds [Limit: >= 0; 0 sets the value in this frame's step 5]
// World position, whole or one axis (the other axes stay free for other tweens).
Tween Move(Transform& transform, vec3 to, float duration);
Tween MoveX(Transform& transform, float to, float duration);
Tween MoveY(Transform& transform, float to, float duration);
Tween MoveZ(Transform& transform, float to, float duration);
// Position relative to the parent, whole or one axis.
Tween LocalMove(Transform& transform, vec3 to, float duration);
Tween LocalMoveX(Transform& transform, float to, float duration);
Tween LocalMoveY(Transform& transform, float to, float duration);
Tween LocalMoveZ(Transform& transform, float to, float duration);

// --- local scale: uniform, per axis, or one axis
Tween Scale(Transform& transform, float to, float duration);
Tween Scale(Transform& transform, vec3 to, float duration);
Tween ScaleX(Transform& transform, float to, float duration);
Tween ScaleY(Transform& transform, float to, float duration);
Tween ScaleZ(Transform& transform, float to, float duration);

// --- local rotation to Euler angles in degrees (see RotateMode: Shortest, FullWay beyond
// 360, Add for spins). Endless spins: RotateMode::Add with SetLoops(-1) and a linear ease.
Tween LocalRotate(Transform& transform, vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Shortest);

// --- punch: the local scale swings out by `punch` and back, `vibrato` oscillations
// [Limit: >= 1] over `duration`, the swings past the start scaled by `elasticity`
// [Limit: 0..1]. Ends exactly on the scale it began from.
Tween PunchScale(Transform& transform, vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

// --- shake: the local rotation (strength in degrees) or scale jitters through `vibrato`
// swings [Limit: >= 1], each turned up to `randomness` degrees [Limit: 0..180] from straight
// back, shrinking towards the end with `fadeOut`. Randomness comes from the scene's Random.
// Ends exactly on the value it began from.
Tween ShakeRotation(Transform& transform, float duration, vec3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);
Tween ShakeRotation(Transform& transform, float duration, float strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);
Tween ShakeScale(Transform& transform, float duration, vec3 strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);
Tween ShakeScale(Transform& transform, float duration, float strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);

// --- jump: the world position goes to `to` in `jumps` arcs [Limit: >= 1] that rise `height`
// [m] over the straight line, landing exactly on `to`. With `snapping` the position is
// rounded to whole units on the way.
Tween Jump(Transform& transform, vec3 to, float height, int jumps, float duration, bool snapping = false);

}  // namespace eh::tween
