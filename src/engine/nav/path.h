#pragma once
// The answer to a path request. Results are shared: a receiver that keeps one holds on to the
// shared pointer it was given (claims it) and lets it go when it drops or replaces it
// (releases it); nothing else is needed.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace eh::nav {

enum class PathFailure : uint8_t {
  kNone,
  kNoNavMesh,     // the scene has no navmesh
  kNotFinite,     // the start or the end is not a finite position
  kStartOffMesh,  // no walkable ground within the search extents of the start
  kEndOffMesh,    // the same for the end; only NavMesh::FindPath gives it, the path service
                  // leads towards such an end instead
};

// "no navmesh", ...: for log lines.
const char* ToString(PathFailure failure);

struct Path {
  // No path could be made: `waypoints` is empty and `failure` says why.
  bool error = false;
  PathFailure failure = PathFailure::kNone;
  // The end cannot be reached from the start (fenced off, off the ground): the path leads to
  // the reachable point nearest to it instead.
  bool partial = false;
  // [m] Points on the navmesh: the start, every corner, then the end. Start and end are the
  // requested ones moved onto the walkable surface; a start and end on the same spot give one.
  std::vector<vec3> waypoints;
};

using PathResult = std::shared_ptr<const Path>;

}  // namespace eh::nav
