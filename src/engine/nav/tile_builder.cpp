/*
 * Builds the Detour data for one navmesh tile by running Recast's voxel pipeline over the ground
 * triangles and obstacles. BuildTile voxelises a square wider than the tile, drops the places
 * where an agent cannot stand, cuts out obstacles, shrinks the rest by the agent's radius and
 * turns it into regions, contours, polygons and height detail. Each stage reads the output of
 * earlier ones, so their order is fixed. An empty result with an empty error means that the tile
 * has nothing to walk on; an empty result with a message means that a stage failed or the tile is
 * too full.
 */
#include "engine/nav/tile_builder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <memory>

#include "engine/core/format.h"

namespace eh::nav {

namespace {

// Polygon flag every walkable polygon carries; Detour's default filter accepts it.
constexpr unsigned short kWalkFlag = 1;

// Recast's own tuning, the values its authors recommend for characters of human size.
constexpr float kMaxEdgeLength = 12.0f;          // [m] longest polygon edge along a wall
constexpr float kMaxSimplificationError = 1.3f;  // [cells] how far a contour may stray from the voxels
// Counted in cells, so the real area follows cellSize: at 0.3, 64 cells cover 5.76 square metres.
constexpr int kMinRegionCells = 8 * 8;           // smaller islands are dropped
constexpr int kMergeRegionCells = 20 * 20;       // smaller regions merge into a neighbour
constexpr int kVertsPerPolygon = 6;
constexpr float kDetailSampleCells = 6.0f;    // detail height samples every 6 cells
constexpr float kDetailMaxErrorCells = 1.0f;  // [cell heights]

// Recast objects come from its own allocator and must go back through the matching free call,
// which overloading picks by type. Every early return in BuildTile relies on this.
struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// Keeps Recast's error lines for the build's error message.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  const std::string& errors() const { return errors_; }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category != RC_LOG_ERROR) return;
    if (!errors_.empty()) errors_ += "; ";
    errors_.append(msg, static_cast<size_t>(len));
  }

 private:
  std::string errors_;
};

// The volume reaches one climb height below the obstacle, so ground slightly under its base is cut
// as well. With centre 1, half height 1 and climb 0.4 it spans -0.4 to 2, and the cylinder's
// height is 2.4.
void MarkObstacle(rcContext& ctx, const Obstacle& o, float climb, rcCompactHeightfield& chf) {
  const float bottom = o.center.y - o.halfExtents.y - climb;
  const float top = o.center.y + o.halfExtents.y;
  if (o.shape == ObstacleShape::kCylinder) {
    const float base[3] = {o.center.x, bottom, o.center.z};
    rcMarkCylinderArea(&ctx, base, o.halfExtents.x, top - bottom, RC_NULL_AREA, chf);
    return;
  }
  const quat turn = glm::angleAxis(o.yaw, kUp);
  float corners[4 * 3];
  // The signs go round the rectangle, since Recast expects the outline in order; swapping two
  // would make the sides cross. The corners' own heights do not matter, as bottom and top are
  // passed separately.
  const vec2 signs[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    const vec3 c = o.center + turn * vec3(signs[i].x * o.halfExtents.x, 0, signs[i].y * o.halfExtents.z);
    corners[i * 3 + 0] = c.x;
    corners[i * 3 + 1] = c.y;
    corners[i * 3 + 2] = c.z;
  }
  rcMarkConvexPolyArea(&ctx, corners, 4, bottom, top, RC_NULL_AREA, chf);
}

}  // namespace

// The margin lets erosion near the tile's edge see the neighbouring ground, so the edge is not
// taken for a wall. Radius 0.4 with cells of 0.3 gives 2 + 3 = 5 cells.
int TileBorderCells(const BuildInput& s) { return static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3; }

// Gives the axis-aligned rectangle round the obstacle seen from above, without agent radius or
// tile border. A box with half sides 2 and 1 turned by 90 degrees yields 1 and 2.
void ObstacleFootprint(const Obstacle& o, vec2& lo, vec2& hi) {
  vec2 half{o.halfExtents.x, o.shape == ObstacleShape::kCylinder ? o.halfExtents.x : o.halfExtents.z};
  if (o.shape == ObstacleShape::kBox) {
    const float c = std::abs(std::cos(o.yaw));
    const float s = std::abs(std::sin(o.yaw));
    half = {c * o.halfExtents.x + s * o.halfExtents.z, s * o.halfExtents.x + c * o.halfExtents.z};
  }
  lo = vec2(o.center.x, o.center.z) - half;
  hi = vec2(o.center.x, o.center.z) + half;
}

TileData BuildTile(const TileSource& src, int tx, int tz, std::string& error) {
  error.clear();
  const BuildInput& s = *src.settings;
  const TileGrid& grid = *src.grid;
  const float cs = s.cellSize;
  const float ch = s.cellHeight;
  // Height and radius round up and climb rounds down, so voxel rounding errs towards less walkable
  // ground. With cells 0.25 high, a height of 1.8 becomes 8 cells and a climb of 0.4 becomes 1.
  const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
  const int walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / ch));
  const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
  const int border = TileBorderCells(s);
  const int size = s.tileSize + 2 * border;

  const vec3 tileMin = grid.TileMin(tx, tz);
  const vec3 tileMax = grid.TileMax(tx, tz);
  // The vertical range comes from the whole grid rather than this tile, so height steps line up
  // between neighbouring tiles.
  const float bmin[3] = {tileMin.x - border * cs, grid.bmin.y - 1.0f, tileMin.z - border * cs};
  const float bmax[3] = {tileMax.x + border * cs, grid.bmax.y + s.agentHeight + 1.0f, tileMax.z + border * cs};

  const std::vector<int>& tris = *src.triangles;
  if (tris.empty()) return {};
  const std::vector<float>& verts = *src.vertices;
  const int vertCount = static_cast<int>(verts.size() / 3);
  const int triCount = static_cast<int>(tris.size() / 3);

  BuildContext ctx;
  auto fail = [&](const char* stage) {
    error = Format("tile ({}, {}): {} failed{}{}", tx, tz, stage, ctx.errors().empty() ? "" : ": ", ctx.errors());
    return TileData{};
  };

  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, size, size, bmin, bmax, cs, ch)) return fail("heightfield");
  // Zero means unwalkable. Triangles that are too steep keep it but are still rasterised, so they
  // go on blocking the space they fill.
  std::vector<unsigned char> areas(static_cast<size_t>(triCount), 0);
  rcMarkWalkableTriangles(&ctx, s.agentMaxSlope, verts.data(), vertCount, tris.data(), triCount, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), vertCount, tris.data(), areas.data(), triCount, *solid,
                            walkableClimb)) {
    return fail("rasterisation");
  }
  // This filter makes low steps walkable again, while the next two only take spans away. Run
  // later, it could bring back spans they had rejected.
  rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf)) {
    return fail("compact heightfield");
  }
  solid.reset();
  // Obstacles are cut out before the erosion, so the agent radius is kept from them exactly as
  // from the ground's edges, corners rounded.
  for (const Obstacle* o : src.obstacles) MarkObstacle(ctx, *o, s.agentMaxClimb, *chf);
  if (!rcErodeWalkableArea(&ctx, walkableRadius, *chf)) return fail("erosion");
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
  // Passing the border keeps its cells out of the regions, so polygons stop at the tile's edge
  // although the voxels go further.
  if (!rcBuildRegions(&ctx, *chf, border, kMinRegionCells, kMergeRegionCells)) return fail("regions");

  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *chf, kMaxSimplificationError, static_cast<int>(kMaxEdgeLength / cs), *contours)) {
    return fail("contours");
  }
  if (contours->nconts == 0) return {};
  RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, kVertsPerPolygon, *polys)) return fail("polygon mesh");
  if (polys->npolys == 0) return {};
  // Vertex indices are 16 bits wide with 0xffff reserved, and a polygon's index must fit its share
  // of a Detour reference. Checking here also spares the detail stage for a tile that would be
  // refused.
  if (polys->npolys > src.maxPolygons || polys->nverts >= 0xffff) {
    error = Format(
        "tile ({}, {}): {} polygons and {} vertices, more than a tile can hold ({} polygons); "
        "lower tileSize",
        tx, tz, polys->npolys, polys->nverts, src.maxPolygons);
    return {};
  }
  RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail ||
      !rcBuildPolyMeshDetail(&ctx, *polys, *chf, kDetailSampleCells * cs, kDetailMaxErrorCells * ch, *detail)) {
    return fail("height detail");
  }
  // Recast leaves the flags at zero, and Detour's default filter rejects a polygon with no flag
  // set, so queries would find nothing without this.
  for (int i = 0; i < polys->npolys; ++i) {
    polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // These three are in world units, unlike the rounded cell counts used above.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  params.tileX = tx;
  // Detour calls the second grid axis y; here it runs along world z.
  params.tileY = tz;
  params.tileLayer = 0;
  // Recast has already taken the border off the polygon mesh's bounds, so the wider bmin and bmax
  // above would not match its vertices.
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = cs;
  params.ch = ch;
  // The tree lets box queries such as findNearestPoly skip most of a tile's polygons.
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("tile data");
  return TileData(data, dataSize);
}

}  // namespace eh::nav
