/*
 * Gathers live zombies by walking up from each collider the sphere overlaps. The linear duplicate
 * check keeps the order of finding: colliders of A, B and A again give A, B.
 */
#include "game/defence/zombie_search.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/defence/zombie_movement.h"

namespace eh::game {

void ZombiesInSphere(Scene& scene, vec3 center, float radius, LayerMask mask, std::vector<ZombieMovement*>& out,
                     std::vector<Collider*>& hits) {
  out.clear();
  PhysicsWorld::Get(scene).OverlapSphere(center, radius, mask, hits);
  for (Collider* hit : hits) {
    ZombieMovement* zombie = hit->gameObject().GetComponentInParent<ZombieMovement>();
    if (!zombie || zombie->isDead()) continue;
    if (std::find(out.begin(), out.end(), zombie) == out.end()) out.push_back(zombie);
  }
}

}  // namespace eh::game
