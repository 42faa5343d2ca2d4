/*
 * Picks a landing point and sends a fresh copy jumping towards it; the copy is returned without
 * waiting for the jump, so a caller can still set its fields.
 */
#include "game/gathering/loot_throw.h"

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/tween/transform_tweens.h"

namespace eh::game {
namespace {
constexpr float kLandingRadius = 2;  // [m]
}  // namespace

vec3 RandomLandingPoint(Random& random, vec3 from) {
  // The sphere's z is dropped: u = (0.6, 0, 0.8) lands 1.2 m away, not 2.
  const vec3 u = Normalized(random.InsideUnitSphere());
  return vec3(from.x + kLandingRadius * u.x, from.y, from.z + kLandingRadius * u.y);
}

GameObject& ThrowOut(Scene& scene, const Prefab& prefab, vec3 from, vec3 to, float jumpHeight, float duration) {
  GameObject& copy = scene.Instantiate(prefab, from, quat(1, 0, 0, 0));
  tween::Jump(copy.transform(), to, jumpHeight, 1, duration);
  return copy;
}

}  // namespace eh::game
