#pragma once
// Keeps one obstacle in the scene's navmesh while this component is enabled and its object is
// active: a fence whose locked area is deactivated leaves the navmesh with it, and paths asked
// for afterwards go through. Put it on the object whose activity decides whether the obstacle
// stands, with the same obstacle (and id) the navmesh was built with.
#include "engine/core/component.h"
#include "engine/nav/build_input.h"

namespace eh::nav {

class NavMeshObstacle : public Component {
 public:
  Obstacle obstacle;  // world space; it does not follow the object's transform

  // Puts the obstacle in if the navmesh does not hold it (a scene's first enable finds it there).
  void OnEnable() override;
  // Takes it out.
  void OnDisable() override;
};

}  // namespace eh::nav
