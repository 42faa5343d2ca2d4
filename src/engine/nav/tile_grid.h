#pragma once
// The square tiles a navmesh is cut into: the unit of building and of rebuilding after an
// obstacle change. Tile (0, 0) starts at the ground's lowest x and z.
#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/nav/build_input.h"

namespace eh::nav {

struct TileGrid {
  // Detour polygon ids share 22 bits between tile and polygon numbers: 12 bits of tiles leave
  // 1024 polygons per tile, far more than a 256-cell tile of ground produces.
  static constexpr int kMaxTiles = 4096;
  static constexpr int kPolyBits = 10;

  vec3 bmin{0};  // [m] ground bounds
  vec3 bmax{0};
  float tileWorld = 1;  // [m] side of one tile
  int tilesX = 0;
  int tilesZ = 0;

  static TileGrid For(const BuildInput& in) {
    TileGrid g;
    if (in.groundVertices.empty()) return g;
    g.bmin = g.bmax = in.groundVertices[in.groundTriangles.empty() ? 0 : in.groundTriangles[0]];
    for (uint32_t i : in.groundTriangles) {
      if (i >= in.groundVertices.size()) continue;
      g.bmin = glm::min(g.bmin, in.groundVertices[i]);
      g.bmax = glm::max(g.bmax, in.groundVertices[i]);
    }
    g.tileWorld = static_cast<float>(in.tileSize) * in.cellSize;
    g.tilesX = Count(g.bmax.x - g.bmin.x, g.tileWorld);
    g.tilesZ = Count(g.bmax.z - g.bmin.z, g.tileWorld);
    return g;
  }

  long long tileCount() const { return static_cast<long long>(tilesX) * tilesZ; }

  vec3 TileMin(int tx, int tz) const { return {bmin.x + tx * tileWorld, bmin.y, bmin.z + tz * tileWorld}; }
  vec3 TileMax(int tx, int tz) const { return {bmin.x + (tx + 1) * tileWorld, bmax.y, bmin.z + (tz + 1) * tileWorld}; }

  // The tiles whose square, widened by `margin` [m], overlaps the rectangle [lo, hi] in x and z.
  // Empty (x0 > x1) when none does.
  void TilesOverlapping(vec2 lo, vec2 hi, float margin, int& x0, int& z0, int& x1, int& z1) const {
    auto index = [&](float v, float origin, int count) {
      const float t = std::floor((v - origin) / tileWorld);
      return static_cast<int>(std::clamp(t, -1.0f, static_cast<float>(count)));
    };
    x0 = std::max(0, index(lo.x - margin, bmin.x, tilesX));
    z0 = std::max(0, index(lo.y - margin, bmin.z, tilesZ));
    x1 = std::min(tilesX - 1, index(hi.x + margin, bmin.x, tilesX));
    z1 = std::min(tilesZ - 1, index(hi.y + margin, bmin.z, tilesZ));
  }

 private:
  static int Count(float extent, float tile) {
    const double n = std::ceil(static_cast<double>(extent) / tile);
    return static_cast<int>(std::clamp(n, 1.0, 1e6));
  }
};

}  // namespace eh::nav
