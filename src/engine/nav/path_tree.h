#pragma once
// The way to one target from every polygon that can reach it, grown outwards from the target
// by a shortest-path search. Every requester heading for that target reads its corridor off the
// tree in time proportional to the corridor's length, however many requesters there are; only
// the string pulling is done per request.
//
// Costs use the usual navmesh measure: the length of the line from the start through the middle
// of each portal crossed to the end. The search runs over portals rather than polygons, which
// makes it exact for that measure (a polygon search has to fix where a polygon is entered before
// it knows the best way on), so corridors are at least as good as a point-to-point search finds.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_graph.h"

namespace eh::nav {

class PathTree {
 public:
  // Scratch space of a search, kept between searches to save allocations.
  struct Scratch {
    std::vector<std::pair<float, int>> heap;
  };

  // Names the tree's root polygon and the point in it that costs are measured to.
  void Prepare(int root, vec3 rootPoint) {
    root_ = root;
    rootPoint_ = rootPoint;
  }
  // Grows the tree over `graph` towards the prepared root.
  void Build(const NavGraph& graph, Scratch& scratch);

  int root() const { return root_; }
  vec3 rootPoint() const { return rootPoint_; }

  // The edge to leave `start` by for a walker standing at `from`; -1 at the root, or where the
  // root cannot be reached.
  int FirstEdge(const NavGraph& graph, int start, vec3 from) const;
  // The edge to go on by after crossing `edge`; -1 once `edge` has entered the root.
  int NextEdge(int edge) const { return next_[static_cast<size_t>(edge)]; }

  uint64_t lastUsed = 0;  // batch stamp, for dropping the least recently used tree

 private:
  int root_ = -1;
  vec3 rootPoint_{0};
  std::vector<float> cost_;  // per edge: from the middle of its portal on to the root point
  std::vector<int> next_;    // per edge: the edge after it
};

}  // namespace eh::nav
