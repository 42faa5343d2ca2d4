/*
 * Gathers the first surface and the enabled obstacles from the scene's roots and hands them to the
 * path service, which keeps its old navmesh if the build fails.
 */
#include "engine/nav/nav_mesh_surface.h"

#include "engine/core/scene.h"
#include "engine/nav/nav_mesh_obstacle.h"
#include "engine/nav/path_service.h"

namespace eh::nav {

bool BuildSceneNavMesh(Scene& scene, std::string& error) {
  NavMeshSurface* surface = nullptr;
  std::vector<NavMeshObstacle*> obstacles;
  for (GameObject* root : scene.roots()) {
    if (!surface) surface = root->GetComponentInChildren<NavMeshSurface>(true);
    for (NavMeshObstacle* o : root->GetComponentsInChildren<NavMeshObstacle>()) {
      if (o->enabled()) obstacles.push_back(o);
    }
  }
  if (!surface) return true;
  BuildInput input = surface->settings;
  input.groundVertices.clear();
  input.groundTriangles.clear();
  input.obstacles.clear();
  input.AddGroundRect(surface->groundMin, surface->groundMax, surface->groundHeight);
  // WorldObstacle also settles an id of 0 here, so a later OnEnable finds the obstacle already in.
  for (NavMeshObstacle* o : obstacles) input.obstacles.push_back(o->WorldObstacle());
  return PathService::Of(scene).BuildNavMesh(input, &error);
}

}  // namespace eh::nav
