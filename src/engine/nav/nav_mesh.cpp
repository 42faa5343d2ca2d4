/*
 * Builds a tiled Detour navmesh from validated input, keeps it current as obstacles come and go,
 * and answers nearest-point and path queries. Obstacle changes only edit the obstacle map and mark
 * tiles dirty; the rebuild waits for Flush, which Update and both queries call first, so a batch
 * of edits costs one rebuild. Flush replaces the dirty tiles and then refreshes the flat graph and
 * the version through AfterChange. Counts, polygon numbers and the version therefore describe the
 * last flush, not edits still pending.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>

#include <chrono>
#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_impl.h"
#include "engine/nav/tile_builder.h"

namespace eh::nav {

namespace {

constexpr int kQueryNodes = 8192;      // search nodes of the plain path search
// Bounds an array on the stack in FindPath; a longer corridor is cut off here and shows up as a
// partial path.
constexpr int kMaxCorridor = 2048;     // polygons in one plain search's corridor
constexpr int kMaxStraightPath = 512;  // points in one plain search's path

bool IsFinite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The smallest number of bits with 2^bits >= v: 1 gives 0, 36 gives 6 and 64 gives 6.
int NextPow2Bits(long long v) {
  int bits = 0;
  while ((1LL << bits) < v) ++bits;
  return bits;
}

}  // namespace

const char* ToString(PathFailure failure) {
  switch (failure) {
    case PathFailure::kNone:
      return "no failure";
    case PathFailure::kNoNavMesh:
      return "no navmesh";
    case PathFailure::kNotFinite:
      return "start or end not a finite position";
    case PathFailure::kStartOffMesh:
      return "start off the navmesh";
    case PathFailure::kEndOffMesh:
      return "end off the navmesh";
  }
  // Reached only by a value outside the enum, since every named failure returns above.
  return "unknown failure";
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Build(const BuildInput& input, std::string* error) {
  const auto began = std::chrono::steady_clock::now();
  std::string why = Validate(input);
  if (!why.empty()) {
    if (error) *error = "navmesh input: " + why;
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  Impl& m = *impl;
  m.settings = input;
  // settings keeps the scalar parameters only. Ground and obstacles live in their own members, so
  // these copies are dropped.
  m.settings.groundVertices.clear();
  m.settings.groundTriangles.clear();
  m.settings.obstacles.clear();
  m.grid = TileGrid::For(input);
  m.borderCells = TileBorderCells(input);

  // Ground triangles, wound so their normal points up, each listed on the tiles it reaches.
  for (const vec3& v : input.groundVertices) m.vertices.insert(m.vertices.end(), {v.x, v.y, v.z});
  const int tileCount = static_cast<int>(m.grid.tileCount());
  m.tileTriangles.resize(static_cast<size_t>(tileCount));
  // How far past its own edge a tile's build takes in ground, in metres: 5 border cells of 0.2 m
  // would give 1 m. MarkTilesUnder and RebuildTile use the same margin, and the three have to
  // agree or a change could miss a tile it affects.
  const float margin = m.borderCells * input.cellSize;
  for (size_t t = 0; t + 2 < input.groundTriangles.size(); t += 3) {
    uint32_t a = input.groundTriangles[t], b = input.groundTriangles[t + 1], c = input.groundTriangles[t + 2];
    const vec3 pa = input.groundVertices[a], pb = input.groundVertices[b], pc = input.groundVertices[c];
    // The y of the normal tells the winding. For a = (0, 0, 0), b = (1, 0, 0), c = (0, 0, 1) it is
    // -1, so b and c trade places. The bounds below do not depend on the order.
    if (glm::cross(pb - pa, pc - pa).y < 0) std::swap(b, c);
    const vec3 lo = glm::min(pa, glm::min(pb, pc));
    const vec3 hi = glm::max(pa, glm::max(pb, pc));
    int x0, z0, x1, z1;
    m.grid.TilesOverlapping({lo.x, lo.z}, {hi.x, hi.z}, margin, x0, z0, x1, z1);
    for (int tz = z0; tz <= z1; ++tz) {
      for (int tx = x0; tx <= x1; ++tx) {
        // A triangle spanning several tiles is listed on each of them. The lists hold indices into
        // the shared vertex array, so no positions are copied.
        auto& list = m.tileTriangles[static_cast<size_t>(m.TileIndex(tx, tz))];
        list.insert(list.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
      }
    }
  }
  for (const Obstacle& o : input.obstacles) m.obstacles.emplace(o.id, o);

  const int tileBits = NextPow2Bits(tileCount);
  // Detour packs salt, tile and polygon into a 32-bit id and wants at least 10 bits of salt,
  // leaving 22 for the other two. 36 tiles take 6 bits, and the remaining 16 allow 65536 polygons
  // per tile; 100 tiles take 7, leaving 15 bits or 32768 polygons.
  m.maxPolygonsPerTile = 1 << std::min(16, 22 - tileBits);
  dtNavMeshParams params{};
  dtVcopy(params.orig, &m.grid.bmin.x);
  params.tileWidth = m.grid.tileWorld;
  params.tileHeight = m.grid.tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = m.maxPolygonsPerTile;
  m.mesh.reset(dtAllocNavMesh());
  if (!m.mesh || dtStatusFailed(m.mesh->init(&params))) {
    if (error) *error = "navmesh: Detour refused the tile layout";
    return nullptr;
  }
  // The query keeps a pointer to the mesh, so it can be made once and reused while tiles are
  // swapped underneath it.
  m.query = MakeQuery(*m.mesh, kQueryNodes);
  if (!m.query) {
    if (error) *error = "navmesh: Detour could not make a query";
    return nullptr;
  }
  for (int tz = 0; tz < m.grid.tilesZ; ++tz) {
    for (int tx = 0; tx < m.grid.tilesX; ++tx) {
      if (!m.RebuildTile(tx, tz, why)) {
        if (error) *error = "navmesh: " + why;
        return nullptr;
      }
    }
  }
  // Every tile has just been built, so all start clean. MarkTilesUnder writes into this array and
  // needs it at full size.
  m.dirty.assign(static_cast<size_t>(tileCount), 0);
  m.AfterChange();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  LogInfo("navmesh built in {} ms: {} x {} m, {} tiles with ground, {} polygons, {} obstacles", ms,
          m.grid.bmax.x - m.grid.bmin.x, m.grid.bmax.z - m.grid.bmin.z, m.tilesWithGround, m.graph.polygonCount(),
          m.obstacles.size());
  return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

// --------------------------------------------------------------------------- obstacles

bool NavMesh::AddObstacle(const Obstacle& obstacle, std::string* error) {
  std::string why = Validate(obstacle);
  // The map is keyed by id and emplace would silently keep the old entry, so a duplicate is
  // refused up front.
  if (why.empty() && impl_->obstacles.count(obstacle.id)) why = Format("id: {} is already in the navmesh", obstacle.id);
  if (!why.empty()) {
    if (error) *error = "obstacle " + why;
    return false;
  }
  impl_->obstacles.emplace(obstacle.id, obstacle);
  impl_->MarkTilesUnder(obstacle);
  return true;
}

bool NavMesh::RemoveObstacle(uint32_t id) {
  auto it = impl_->obstacles.find(id);
  if (it == impl_->obstacles.end()) return false;
  // Marking comes before the erase because it reads the obstacle through the iterator, which the
  // erase invalidates.
  impl_->MarkTilesUnder(it->second);
  impl_->obstacles.erase(it);
  return true;
}

bool NavMesh::HasObstacle(uint32_t id) const { return impl_->obstacles.count(id) != 0; }
int NavMesh::obstacleCount() const { return static_cast<int>(impl_->obstacles.size()); }

void NavMesh::Impl::MarkTilesUnder(const Obstacle& o) {
  vec2 lo, hi;
  ObstacleFootprint(o, lo, hi);
  int x0, z0, x1, z1;
  grid.TilesOverlapping(lo, hi, borderCells * settings.cellSize, x0, z0, x1, z1);
  for (int tz = z0; tz <= z1; ++tz) {
    for (int tx = x0; tx <= x1; ++tx) {
      // Marking twice is harmless, so removing an obstacle and adding it back elsewhere rebuilds a
      // shared tile once.
      dirty[static_cast<size_t>(TileIndex(tx, tz))] = 1;
      anyDirty = true;
    }
  }
}

bool NavMesh::Impl::RebuildTile(int tx, int tz, std::string& error) {
  TileSource src;
  src.settings = &settings;
  src.grid = &grid;
  src.vertices = &vertices;
  src.triangles = &tileTriangles[static_cast<size_t>(TileIndex(tx, tz))];
  src.maxPolygons = maxPolygonsPerTile;
  const float margin = borderCells * settings.cellSize;
  const vec3 tmin = grid.TileMin(tx, tz) - vec3(margin);
  const vec3 tmax = grid.TileMax(tx, tz) + vec3(margin);
  // Picks obstacles whose footprint reaches the tile plus its margin. Footprints are 2D, so their
  // y is compared with world z. The pointers refer to map entries and are used only during this
  // call.
  for (const auto& [id, o] : obstacles) {
    vec2 lo, hi;
    ObstacleFootprint(o, lo, hi);
    if (hi.x < tmin.x || lo.x > tmax.x || hi.y < tmin.z || lo.y > tmax.z) continue;
    src.obstacles.push_back(&o);
  }
  TileData data = BuildTile(src, tx, tz, error);
  // Detour refuses a tile at an occupied position, so the old one goes first. It goes even when
  // the build failed, which leaves a hole instead of outdated ground.
  if (const dtTileRef old = mesh->getTileRefAt(tx, tz, 0)) {
    mesh->removeTile(old, nullptr, nullptr);
    --tilesWithGround;
  }
  if (!error.empty()) return false;
  // No data without an error means the tile has no walkable surface. That is a success, and the
  // tile is not counted.
  if (data.empty()) return true;
  const int size = data.size();
  unsigned char* raw = data.Release();
  // With DT_TILE_FREE_DATA the mesh owns the buffer once the call succeeds. On failure ownership
  // stays here, hence the dtFree.
  if (dtStatusFailed(mesh->addTile(raw, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(raw);
    error = Format("tile ({}, {}): Detour refused the tile", tx, tz);
    return false;
  }
  ++tilesWithGround;
  return true;
}

void NavMesh::Impl::Flush() {
  if (!anyDirty) return;
  // Runs while the old tiles and graph are still intact, and only when something will change.
  // anyDirty is still set at this point, so the hook must not call Update or a query, which would
  // enter Flush again.
  if (beforeChange) beforeChange();
  const auto began = std::chrono::steady_clock::now();
  int rebuilt = 0;
  std::string error;
  for (int tz = 0; tz < grid.tilesZ; ++tz) {
    for (int tx = 0; tx < grid.tilesX; ++tx) {
      char& d = dirty[static_cast<size_t>(TileIndex(tx, tz))];
      if (!d) continue;
      // Cleared before the attempt, so a tile that fails is not retried until another obstacle
      // change marks it.
      d = 0;
      ++rebuilt;
      // A tile that cannot be rebuilt is left out: agents route around the hole rather than
      // walking through an obstacle that was just placed.
      if (!RebuildTile(tx, tz, error)) LogError("navmesh: {}", error);
    }
  }
  anyDirty = false;
  AfterChange();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  LogDebug("navmesh: {} tiles rebuilt in {} ms after obstacle changes", rebuilt, ms);
}

void NavMesh::Impl::AfterChange() {
  // The graph is rebuilt whole, once per flush, because new tiles change the links of their
  // neighbours and shift the dense numbering. The version then tells holders of older results that
  // they are out of date.
  graph.Build(*mesh);
  ++version;
}

void NavMesh::Update() { impl_->Flush(); }

void NavMesh::SetBeforeChange(std::function<void()> hook) { impl_->beforeChange = std::move(hook); }

// ------------------------------------------------------------------------------ queries

bool NavMesh::NearestPoint(vec3 point, vec3& nearest) {
  impl_->Flush();
  if (!IsFinite(point)) return false;
  const dtQueryFilter filter;
  dtPolyRef ref = 0;
  float out[3];
  // Passing &point.x relies on the vector's three floats lying next to each other. A ref of 0
  // means no polygon lies within the search box, and `nearest` is then left untouched.
  impl_->query->findNearestPoly(&point.x, &impl_->settings.searchExtents.x, &filter, &ref, out);
  if (!ref) return false;
  nearest = {out[0], out[1], out[2]};
  return true;
}

Path NavMesh::FindPath(vec3 start, vec3 end) {
  impl_->Flush();
  Path path;
  if (!IsFinite(start) || !IsFinite(end)) {
    path.error = true;
    path.failure = PathFailure::kNotFinite;
    return path;
  }
  dtNavMeshQuery& q = *impl_->query;
  const dtQueryFilter filter;
  const float* extents = &impl_->settings.searchExtents.x;
  dtPolyRef startRef = 0, endRef = 0;
  float s[3], e[3];
  q.findNearestPoly(&start.x, extents, &filter, &startRef, s);
  q.findNearestPoly(&end.x, extents, &filter, &endRef, e);
  if (!startRef || !endRef) {
    path.error = true;
    // When both ends are off the mesh, the start is the one reported.
    path.failure = startRef ? PathFailure::kEndOffMesh : PathFailure::kStartOffMesh;
    return path;
  }
  dtPolyRef corridor[kMaxCorridor];
  int corridorSize = 0;
  const dtStatus status = q.findPath(startRef, endRef, s, e, &filter, corridor, &corridorSize, kMaxCorridor);
  if (dtStatusFailed(status) || corridorSize == 0) {
    path.error = true;
    path.failure = PathFailure::kStartOffMesh;
    return path;
  }
  // Detour returns the corridor to the closest polygon it reached when the goal cannot be reached,
  // so a different last polygon marks the path as partial.
  path.partial = corridor[corridorSize - 1] != endRef;
  float points[kMaxStraightPath * 3];
  int count = 0;
  // Turns the corridor into corner points. For a partial corridor Detour clamps the end onto the
  // last polygon, so the final waypoint is where walking stops, not the requested end.
  q.findStraightPath(s, e, corridor, corridorSize, points, nullptr, nullptr, &count, kMaxStraightPath);
  path.waypoints.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) path.waypoints.push_back({points[i * 3], points[i * 3 + 1], points[i * 3 + 2]});
  return path;
}

uint64_t NavMesh::version() const { return impl_->version; }
int NavMesh::tileCount() const { return impl_->tilesWithGround; }
int NavMesh::polygonCount() const { return impl_->graph.polygonCount(); }
float NavMesh::agentRadius() const { return impl_->settings.agentRadius; }
vec3 NavMesh::searchExtents() const { return impl_->settings.searchExtents; }

}  // namespace eh::nav
