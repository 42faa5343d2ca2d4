#pragma once
// One tile of the navmesh through Recast's pipeline: rasterise the ground, cut out the
// obstacles, erode by the agent radius, then regions, contours, polygons and the height detail,
// packed as Detour tile data.
#include <DetourAlloc.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/nav/build_input.h"
#include "engine/nav/tile_grid.h"

namespace eh::nav {

// Detour tile data; freed with dtFree unless handed to the navmesh.
class TileData {
 public:
  TileData() = default;
  TileData(unsigned char* data, int size) : data_(data), size_(size) {}
  TileData(TileData&& o) noexcept : data_(std::exchange(o.data_, nullptr)), size_(o.size_) {}
  TileData& operator=(TileData&& o) noexcept {
    std::swap(data_, o.data_);
    size_ = o.size_;
    return *this;
  }
  ~TileData() {
    if (data_) dtFree(data_);
  }
  bool empty() const { return data_ == nullptr; }
  int size() const { return size_; }
  unsigned char* Release() { return std::exchange(data_, nullptr); }

 private:
  unsigned char* data_ = nullptr;
  int size_ = 0;
};

struct TileSource {
  const BuildInput* settings = nullptr;  // agent and voxel sizes; its geometry is not read
  const TileGrid* grid = nullptr;
  const std::vector<float>* vertices = nullptr;  // x, y, z of every ground vertex
  const std::vector<int>* triangles = nullptr;   // the tile's ground triangles, 3 indices each
  std::vector<const Obstacle*> obstacles;        // those reaching into the tile or its border
  int maxPolygons = 0;                           // what a Detour tile id can number
};

// Cells of border around a tile: the erosion must see obstacles and edges that lie that far
// outside the tile to carve the tile itself right.
int TileBorderCells(const BuildInput& settings);

// Builds tile (tx, tz). Empty data with an empty `error` when the tile has no walkable ground;
// empty data with `error` set when Recast fails.
TileData BuildTile(const TileSource& source, int tx, int tz, std::string& error);

// The rectangle in x and z that an obstacle covers (before the agent radius is added).
void ObstacleFootprint(const Obstacle& o, vec2& lo, vec2& hi);

}  // namespace eh::nav
