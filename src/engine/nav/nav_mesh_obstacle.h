#pragma once
// Keeps one obstacle in the scene's navmesh while its object is active: a building, a rock, a
// fence. When a fenced area opens and its object is deactivated, the fence leaves the navmesh
// and later paths go through.
#include "engine/core/component.h"
#include "engine/nav/build_input.h"

namespace eh::nav {

class NavMeshObstacle : public Component {
 public:
  // In the object's local space: its centre and extents are placed, turned (about the up axis)
  // and scaled by the object's transform each time it is enabled. An id of 0 gets a fresh one.
  Obstacle obstacle;

  // The obstacle where the object stands now, in world space.
  Obstacle WorldObstacle();

  // Puts the obstacle in if the navmesh does not hold it (a scene's first enable finds it there).
  void OnEnable() override;
  // Takes it out.
  void OnDisable() override;
};

}  // namespace eh::nav
