/*
 * Fills and checks the plain data a navmesh is built from. The factory functions and AddGroundRect
 * store what they are given without judging it; the two Validate overloads do the checking and
 * return an empty string or the first problem found. The BuildInput overload runs from cheap
 * scalar ranges to ground geometry, then the tile count, then each obstacle through the other
 * overload. That order matters, because later checks compute with values that earlier ones have
 * accepted.
 */
#include "engine/nav/build_input.h"

#include <cmath>
#include <unordered_set>

#include "engine/core/format.h"
#include "engine/nav/tile_grid.h"

namespace eh::nav {

namespace {

bool Finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// "field: reason" for a float that must lie in [lo, hi] (or above lo when `open`).
std::string CheckRange(const char* field, float value, float lo, float hi, bool openLow) {
  // The finite test refuses NaN and also infinity when `hi` is infinite, where the upper
  // comparison alone would let it pass. A slope of 90 checked against [0, 89] fails and reports
  // both limits; with an infinite `hi` only the lower limit is printed.
  const bool ok = std::isfinite(value) && (openLow ? value > lo : value >= lo) && value <= hi;
  if (ok) return {};
  return Format("{}: {} is out of range, it must be {} {}{}", field, value, openLow ? "above" : "at least", lo,
                std::isinf(hi) ? std::string() : Format(" and at most {}", hi));
}

constexpr float kInf = INFINITY;

}  // namespace

Obstacle Obstacle::Box(uint32_t id, vec3 center, vec3 halfExtents, float yaw) {
  Obstacle o;
  o.id = id;
  o.shape = ObstacleShape::kBox;
  o.center = center;
  o.halfExtents = halfExtents;
  o.yaw = yaw;
  return o;
}

Obstacle Obstacle::Cylinder(uint32_t id, vec3 center, float radius, float height) {
  Obstacle o;
  o.id = id;
  o.shape = ObstacleShape::kCylinder;
  o.center = center;
  // Takes the full height but stores half: radius 0.4 and height 3 become (0.4, 1.5, 0.4).
  o.halfExtents = {radius, height * 0.5f, radius};
  return o;
}

void BuildInput::AddGroundRect(vec2 min, vec2 max, float y) {
  // Indices are offset by the vertices already present, so calls can be repeated to add several
  // rectangles. With 4 vertices in place the new triangles are (4, 5, 6) and (4, 6, 7), which face
  // up when min is below max on both axes.
  const auto base = static_cast<uint32_t>(groundVertices.size());
  groundVertices.push_back({min.x, y, min.y});
  groundVertices.push_back({min.x, y, max.y});
  groundVertices.push_back({max.x, y, max.y});
  groundVertices.push_back({max.x, y, min.y});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) groundTriangles.push_back(base + i);
}

std::string Validate(const Obstacle& o) {
  if (o.id == 0) return "id: 0 is reserved, an obstacle needs an id above 0";
  // An enum with a fixed underlying type can hold values outside its named ones, for example after
  // a cast from loaded data.
  if (o.shape != ObstacleShape::kBox && o.shape != ObstacleShape::kCylinder) return "shape: unknown shape";
  if (!Finite(o.center)) return "center: not a finite position";
  const bool box = o.shape == ObstacleShape::kBox;
  // Written as "not finite or not above 0" because a NaN compares false with `<= 0` and would slip
  // past that test alone. The z extent counts for boxes only.
  if (!std::isfinite(o.halfExtents.x) || !std::isfinite(o.halfExtents.y) || o.halfExtents.x <= 0 ||
      o.halfExtents.y <= 0 || (box && (!std::isfinite(o.halfExtents.z) || o.halfExtents.z <= 0))) {
    return Format("halfExtents: ({}, {}, {}) must be finite and above 0", o.halfExtents.x, o.halfExtents.y,
                  o.halfExtents.z);
  }
  if (box && !std::isfinite(o.yaw)) return "yaw: not a finite angle";
  return {};
}

std::string Validate(const BuildInput& in) {
  // All nine messages are produced before the loop starts; the first non-empty one in this order
  // is returned.
  for (const auto& check : {
           CheckRange("agentRadius", in.agentRadius, 0, kInf, true),
           CheckRange("agentHeight", in.agentHeight, 0, kInf, true),
           CheckRange("agentMaxClimb", in.agentMaxClimb, 0, kInf, false),
           CheckRange("agentMaxSlope", in.agentMaxSlope, 0, 89, false),
           CheckRange("cellSize", in.cellSize, 0, kInf, true),
           CheckRange("cellHeight", in.cellHeight, 0, kInf, true),
           CheckRange("searchExtents.x", in.searchExtents.x, 0, kInf, true),
           CheckRange("searchExtents.y", in.searchExtents.y, 0, kInf, true),
           CheckRange("searchExtents.z", in.searchExtents.z, 0, kInf, true),
       }) {
    if (!check.empty()) return check;
  }
  // Safe to compare directly, since both values are known to be finite by now.
  if (in.agentMaxClimb >= in.agentHeight) {
    return Format("agentMaxClimb: {} must be below agentHeight ({})", in.agentMaxClimb, in.agentHeight);
  }
  if (in.tileSize < 16 || in.tileSize > 256) return Format("tileSize: {} must be 16 to 256 cells", in.tileSize);
  if (in.groundTriangles.empty()) return "groundTriangles: there is no ground to walk on";
  if (in.groundTriangles.size() % 3 != 0) {
    return Format("groundTriangles: {} indices is not a whole number of triangles", in.groundTriangles.size());
  }
  for (size_t i = 0; i < in.groundVertices.size(); ++i) {
    if (!Finite(in.groundVertices[i])) return Format("groundVertices[{}]: not a finite position", i);
  }
  for (size_t i = 0; i < in.groundTriangles.size(); ++i) {
    // Indices are zero-based, so with 4 vertices the highest one accepted is 3.
    if (in.groundTriangles[i] >= in.groundVertices.size()) {
      return Format("groundTriangles[{}]: index {} is past the {} ground vertices", i, in.groundTriangles[i],
                    in.groundVertices.size());
    }
  }
  // The grid is derived from the ground and cell settings, so it is computed only after those have
  // passed.
  const TileGrid grid = TileGrid::For(in);
  if (grid.tileCount() > TileGrid::kMaxTiles) {
    return Format(
        "tileSize: the ground needs {} x {} tiles of {} cells, more than the {} a navmesh can hold; "
        "raise cellSize or tileSize",
        grid.tilesX, grid.tilesZ, in.tileSize, TileGrid::kMaxTiles);
  }
  std::unordered_set<uint32_t> ids;
  for (size_t i = 0; i < in.obstacles.size(); ++i) {
    const std::string why = Validate(in.obstacles[i]);
    if (!why.empty()) return Format("obstacles[{}].{}", i, why);
    // insert reports false for an id already in the set, so the later of two duplicates is the one
    // named.
    if (!ids.insert(in.obstacles[i].id).second) {
      return Format("obstacles[{}].id: {} is used by an earlier obstacle", i, in.obstacles[i].id);
    }
  }
  return {};
}

}  // namespace eh::nav
