#pragma once
// Vector and rotation helpers in the game's frame: y is up, a character's forward is +z and its
// right is +x. Angles passed as "degrees" say so in their name; everything else is radians.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eh {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

inline constexpr vec3 kUp{0, 1, 0};
inline constexpr vec3 kForward{0, 0, 1};
inline constexpr vec3 kRight{1, 0, 0};
inline constexpr float kEpsilon = 1e-5f;

// Rotation from Euler angles in degrees, applied z first, then x, then y (the usual order for
// a yaw-pitch-roll character or camera): EulerDegrees(50, 0, 0) pitches the view down by 50.
quat EulerDegrees(float x, float y, float z);
inline quat EulerDegrees(vec3 d) { return EulerDegrees(d.x, d.y, d.z); }
// The inverse of EulerDegrees; x in [-90, 90], y and z in [0, 360).
vec3 ToEulerDegrees(quat q);

// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
// A zero `forward` gives the identity.
quat LookRotation(vec3 forward, vec3 up = kUp);

// Turns `current` towards `target` by at most `maxRadians`, and changes its length by at most
// `maxMagnitudeDelta`. A zero vector on either side moves like a straight MoveTowards.
vec3 RotateTowards(vec3 current, vec3 target, float maxRadians, float maxMagnitudeDelta);

// Moves `current` towards `target` by at most `maxDistance`; never overshoots.
vec3 MoveTowards(vec3 current, vec3 target, float maxDistance);
float MoveTowards(float current, float target, float maxDelta);

// `v` scaled to length 1; vectors of length kEpsilon or less give zero.
vec3 Normalized(vec3 v);
vec2 Normalized(vec2 v);

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace eh
