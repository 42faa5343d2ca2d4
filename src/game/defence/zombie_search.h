#pragma once
// Finding the zombies in a sphere, each once: a zombie may have several colliders on the
// searched layers (its body, a frozen part, its bones once it falls), and an explosion or a
// search must count it once. Dead zombies are left out.
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/layer_matrix.h"

namespace eh {
class Collider;
class Scene;
}  // namespace eh

namespace eh::game {

class ZombieMovement;

// The live zombies with a collider on `mask` layers touching the sphere at `center` of
// `radius` [m], in the order their first collider is found; `out` is cleared first. `hits` is
// scratch space the caller may keep between calls.
void ZombiesInSphere(Scene& scene, vec3 center, float radius, LayerMask mask, std::vector<ZombieMovement*>& out,
                     std::vector<Collider*>& hits);

}  // namespace eh::game
