/*
 * Places a component's local obstacle in world space, then adds it to or removes it from the path
 * service's navmesh by one lasting id.
 */
#include "engine/nav/nav_mesh_obstacle.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/path_service.h"

namespace eh::nav {

namespace {

NavMesh* SceneNavMesh(Scene& scene) {
  PathService* service = scene.FindSystem<PathService>();
  return service ? service->navMesh() : nullptr;
}

// Ids content leaves at 0 come from here, far above hand-picked ones.
uint32_t NextAutomaticId() {
  static uint32_t next = 1u << 24;
  return next++;
}

}  // namespace

Obstacle NavMeshObstacle::WorldObstacle() {
  // Kept in the member, so OnDisable and later enables use the same id.
  if (obstacle.id == 0) obstacle.id = NextAutomaticId();
  const Transform& t = transform();
  Obstacle world = obstacle;
  world.center = t.TransformPoint(obstacle.center);
  const vec3 scale = t.lossyScale();
  // Extents stay positive under mirroring: 2 at scale -3 gives 6.
  world.halfExtents = obstacle.halfExtents * vec3(std::abs(scale.x), std::abs(scale.y), std::abs(scale.z));
  if (obstacle.shape == ObstacleShape::kCylinder) world.halfExtents.x = obstacle.halfExtents.x * std::abs(scale.x);
  const vec3 forward = t.forward();
  // Heading from +z towards +x: forward (1, 0, 0) adds pi/2. Tilt is dropped.
  world.yaw = obstacle.yaw + std::atan2(forward.x, forward.z);
  return world;
}

void NavMeshObstacle::OnEnable() {
  NavMesh* mesh = SceneNavMesh(scene());
  const Obstacle world = WorldObstacle();
  // BuildSceneNavMesh may have put it in already; adding it twice would log an error.
  if (!mesh || mesh->HasObstacle(world.id)) return;
  std::string error;
  if (!mesh->AddObstacle(world, &error)) LogError("navmesh obstacle on '{}': {}", gameObject().name(), error);
}

void NavMeshObstacle::OnDisable() {
  if (NavMesh* mesh = SceneNavMesh(scene())) mesh->RemoveObstacle(obstacle.id);
}

}  // namespace eh::nav
