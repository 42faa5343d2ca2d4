#include "engine/nav/nav_mesh_obstacle.h"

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

}  // namespace

void NavMeshObstacle::OnEnable() {
  NavMesh* mesh = SceneNavMesh(scene());
  if (!mesh || mesh->HasObstacle(obstacle.id)) return;
  std::string error;
  if (!mesh->AddObstacle(obstacle, &error)) LogError("navmesh obstacle on '{}': {}", gameObject().name(), error);
}

void NavMeshObstacle::OnDisable() {
  if (NavMesh* mesh = SceneNavMesh(scene())) mesh->RemoveObstacle(obstacle.id);
}

}  // namespace eh::nav
