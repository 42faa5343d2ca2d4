#pragma once
// The walkable ground of a level and the size of its walkers, authored on one object of the
// level. BuildSceneNavMesh makes the scene's navmesh from it and from every active
// NavMeshObstacle, at level load.
#include <string>

#include "engine/core/component.h"
#include "engine/nav/build_input.h"

namespace eh {
class Scene;
}

namespace eh::nav {

class NavMeshSurface : public Component {
 public:
  vec2 groundMin{-30, -30};  // [m] world x, z of the walkable rectangle's corners
  vec2 groundMax{30, 30};
  float groundHeight = 0;    // [m]
  BuildInput settings;       // agent size, cell sizes and search extents (its ground is unused)
};

// Builds the scene's navmesh from its NavMeshSurface (the first one) and the active
// NavMeshObstacles where they stand. True when there is no surface (nothing to build) or the
// build worked; false with the reason in `error`.
bool BuildSceneNavMesh(Scene& scene, std::string& error);

}  // namespace eh::nav
