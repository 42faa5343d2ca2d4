#pragma once
// Throwing loot out of something onto the ground around it: harvestables at every hit, chests
// when they open, zombies when they die.
#include "engine/core/math.h"

namespace eh {
class GameObject;
class Prefab;
class Random;
class Scene;
}  // namespace eh

namespace eh::game {

// A point on the ground at most 2 m from `from` (same height), in a random direction: a random
// point in the unit sphere scaled to length 1 (zero when too short to scale), whose x and y
// parts, times 2, are added to x and z.
vec3 RandomLandingPoint(Random& random, vec3 from);

// A copy of `prefab` made at `from` with no rotation, jumping once to `to`: `jumpHeight` [m]
// over the straight line, `duration` [s] long.
GameObject& ThrowOut(Scene& scene, const Prefab& prefab, vec3 from, vec3 to, float jumpHeight, float duration);

}  // namespace eh::game
