#pragma once
// NavMesh's state, for the module's own sources and its tests: the kept build input, the Detour
// mesh, the pending obstacle changes and the flat polygon graph.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/nav/detour_handles.h"
#include "engine/nav/nav_graph.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/tile_grid.h"

namespace eh::nav {

struct NavMesh::Impl {
  BuildInput settings;  // the agent and voxel sizes; geometry lives below
  TileGrid grid;
  int borderCells = 0;
  int maxPolygonsPerTile = 0;
  std::vector<float> vertices;                  // ground, x y z
  std::vector<std::vector<int>> tileTriangles;  // per tile: ground triangles reaching it
  std::map<uint32_t, Obstacle> obstacles;       // by id; ordered so rebuilds do not depend on hashing
  std::vector<char> dirty;                      // per tile: an obstacle change touched it
  bool anyDirty = false;
  DetourMesh mesh;
  DetourQuery query;  // for the main thread's own queries
  NavGraph graph;
  uint64_t version = 1;
  int tilesWithGround = 0;
  std::function<void()> beforeChange;  // see NavMesh::SetBeforeChange

  int TileIndex(int tx, int tz) const { return tz * grid.tilesX + tx; }
  // Builds tile (tx, tz) from the current obstacles and puts it in place of the old one.
  bool RebuildTile(int tx, int tz, std::string& error);
  void MarkTilesUnder(const Obstacle& o);
  // Applies pending obstacle changes; the graph and version follow.
  void Flush();
  void AfterChange();
};

}  // namespace eh::nav
