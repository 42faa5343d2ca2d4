#pragma once
// The walkable surface of a level: built by Recast from a BuildInput at level load, cut into
// tiles so that an obstacle that comes or goes (a fence whose area is unlocked) only rebuilds
// the few tiles under it.
//
// Main thread only (the path service's solver reads it from other threads while the main thread
// waits or leaves it alone; see SetBeforeChange). Obstacle changes are gathered and the touched tiles rebuilt before the next
// query of any kind (or at Update), so several changes in one frame cost one rebuild.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/nav/build_input.h"
#include "engine/nav/path.h"

namespace eh::nav {

class NavMesh {
 public:
  // Builds every tile and logs the build time. nullptr, with the reason in `error` when given,
  // if the input is invalid (see Validate) or a tile cannot be built.
  static std::unique_ptr<NavMesh> Build(const BuildInput& input, std::string* error = nullptr);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Puts an obstacle in; false (with the reason in `error` when given) if it is malformed or its
  // id is already in.
  bool AddObstacle(const Obstacle& obstacle, std::string* error = nullptr);
  // Takes obstacle `id` out; false if it is not in.
  bool RemoveObstacle(uint32_t id);
  bool HasObstacle(uint32_t id) const;
  int obstacleCount() const;

  // Rebuilds the tiles that obstacle changes touched. Every query does this first; calling it
  // moves the cost to a moment of the caller's choosing.
  void Update();
  // `hook` runs just before the walkable surface changes: the path service waits there for
  // the batch it is solving on other threads, which reads the surface.
  void SetBeforeChange(std::function<void()> hook);

  // The navmesh point nearest to `point` within the search extents; false if there is none.
  bool NearestPoint(vec3 point, vec3& nearest);
  // One path, computed now by a plain search from scratch: a corridor search from the start's
  // polygon to the end's, then string pulling. The path service answers the same question
  // much faster for many requesters; this is the measure it is held against. An end with no
  // ground within the search extents is an error here (kEndOffMesh).
  Path FindPath(vec3 start, vec3 end);

  // Changes whenever the walkable surface does (an obstacle change was applied).
  uint64_t version() const;
  int tileCount() const;  // tiles holding walkable ground
  int polygonCount() const;
  float agentRadius() const;   // [m]
  vec3 searchExtents() const;  // [m]

  // Recast/Detour state, for the module's own sources (nav_mesh_impl.h).
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  explicit NavMesh(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace eh::nav
