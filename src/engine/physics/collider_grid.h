#pragma once
// Internal to engine/physics: a uniform grid over the ground plane (x, z) that finds the
// colliders whose world bounds meet a box. Levels are flat and wide, so cells are columns of
// unlimited height. An item that covers many cells (the ground) sits in a short list that
// every query checks instead. Ids are the caller's (dense, reused).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/shape_geometry.h"

namespace eh::physics {

class ColliderGrid {
 public:
  // [m] [Limit: > 0]; about the size of the things that move (a few zombies side by side).
  explicit ColliderGrid(float cellSize = 4);

  float cellSize() const { return cellSize_; }
  // Re-files every item with the new size.
  void SetCellSize(float cellSize);

  void Insert(int32_t id, const Aabb& box);
  void Move(int32_t id, const Aabb& box);
  void Remove(int32_t id);
  bool Contains(int32_t id) const { return id >= 0 && id < static_cast<int32_t>(items_.size()) && items_[id].live; }
  const Aabb& bounds(int32_t id) const { return items_[static_cast<size_t>(id)].box; }
  size_t size() const { return count_; }

  // Calls visit(id) once for every item whose bounds meet `box`. The grid must not change
  // during the walk.
  template <class F>
  void Query(const Aabb& box, F&& visit);
  // Calls visit(id) once for every item whose bounds meet the segment from..to grown by `pad`
  // [m], in stretches of about a cell along the way, nearer stretches first. visit returns the
  // share of the way (0..1) beyond which nothing more is wanted; the walk ends before the
  // first stretch that starts past it. Big items come first.
  template <class F>
  void QueryAlong(vec3 from, vec3 to, float pad, F&& visit);
  // A box holding every item there has been since the last refile (it never shrinks): casts
  // of unlimited length end at its border.
  const Aabb& extent() const { return extent_; }
  bool empty() const { return count_ == 0; }

 private:
  // A cell keeps each item's bounds beside its id, so a walk over a crowded cell reads one
  // array front to back instead of jumping to every item.
  struct Entry {
    float minX, minZ, maxX, maxZ, minY, maxY;
    int32_t id;
    int32_t shared;  // the item sits in other cells too: visits are told apart by stamp

    bool Overlaps(const Aabb& b) const {
      return minX <= b.max.x && maxX >= b.min.x && minZ <= b.max.z && maxZ >= b.min.z && minY <= b.max.y &&
             maxY >= b.min.y;
    }
  };
  struct Item {
    Aabb box;
    int32_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cell range, empty for big items
    uint32_t stamp = 0;
    int32_t bigSlot = -1;
    int32_t at[4] = {-1, -1, -1, -1};  // place in each of its first four cells, row by row
    bool live = false;
  };
  struct Cell {
    int64_t key;
    std::vector<Entry> entries;
  };
  static constexpr int64_t kBigCells = 64;

  int32_t CellCoord(float v) const;
  static int64_t Key(int32_t x, int32_t z) { return (static_cast<int64_t>(x) << 32) | static_cast<uint32_t>(z); }
  Cell* FindCell(int64_t key);
  Cell& GetCell(int64_t key);
  void Grow();
  void File(int32_t id);
  void Unfile(int32_t id);
  // The place of the item's entry in the cell at (x, z) of its range.
  int32_t PlaceIn(const Item& it, const Cell& cell, int32_t x, int32_t z) const;
  uint32_t NextStamp();
  template <class F>
  void VisitCell(const Cell& cell, const Aabb& box, uint32_t stamp, F&& visit);

  float cellSize_;
  float inverseCell_;
  std::vector<Item> items_;
  size_t count_ = 0;
  std::vector<Cell> cells_;
  std::vector<int32_t> table_;  // open addressing into cells_, -1 empty
  std::vector<int32_t> big_;
  uint32_t stamp_ = 0;
  Aabb extent_{vec3(INFINITY), vec3(-INFINITY)};
};

template <class F>
void ColliderGrid::VisitCell(const Cell& cell, const Aabb& box, uint32_t stamp, F&& visit) {
  for (const Entry& e : cell.entries) {
    if (!e.Overlaps(box)) continue;
    if (e.shared) {
      Item& it = items_[static_cast<size_t>(e.id)];
      if (it.stamp == stamp) continue;
      it.stamp = stamp;
    }
    visit(e.id);
  }
}

template <class F>
void ColliderGrid::Query(const Aabb& box, F&& visit) {
  const uint32_t stamp = NextStamp();
  for (int32_t id : big_) {
    if (items_[static_cast<size_t>(id)].box.Overlaps(box)) visit(id);
  }
  const int32_t x0 = CellCoord(box.min.x), x1 = CellCoord(box.max.x);
  const int32_t z0 = CellCoord(box.min.z), z1 = CellCoord(box.max.z);
  const int64_t cells = (static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(z1) - z0 + 1);
  if (cells > static_cast<int64_t>(count_)) {
    // A query wider than the population: walking the items is cheaper than the cells.
    for (size_t i = 0; i < items_.size(); ++i) {
      const Item& it = items_[i];
      if (it.live && it.bigSlot < 0 && it.box.Overlaps(box)) visit(static_cast<int32_t>(i));
    }
    return;
  }
  for (int32_t z = z0; z <= z1; ++z) {
    for (int32_t x = x0; x <= x1; ++x) {
      if (const Cell* cell = FindCell(Key(x, z))) VisitCell(*cell, box, stamp, visit);
    }
  }
}

template <class F>
void ColliderGrid::QueryAlong(vec3 from, vec3 to, float pad, F&& visit) {
  const uint32_t stamp = NextStamp();
  float limit = 1;
  const Aabb whole = Aabb{glm::min(from, to), glm::max(from, to)}.Expanded(pad);
  for (int32_t id : big_) {
    if (items_[static_cast<size_t>(id)].box.Overlaps(whole)) limit = std::min(limit, visit(id));
  }
  const float across = std::hypot(to.x - from.x, to.z - from.z);
  const int stretches = std::clamp(static_cast<int>(std::ceil(across * inverseCell_)), 1, 1 << 20);
  for (int k = 0; k < stretches; ++k) {
    const float s0 = static_cast<float>(k) / static_cast<float>(stretches);
    if (s0 > limit) return;
    const float s1 = static_cast<float>(k + 1) / static_cast<float>(stretches);
    const vec3 p0 = from + (to - from) * s0, p1 = from + (to - from) * s1;
    const Aabb box = Aabb{glm::min(p0, p1), glm::max(p0, p1)}.Expanded(pad);
    const int32_t x0 = CellCoord(box.min.x), x1 = CellCoord(box.max.x);
    const int32_t z0 = CellCoord(box.min.z), z1 = CellCoord(box.max.z);
    for (int32_t z = z0; z <= z1; ++z) {
      for (int32_t x = x0; x <= x1; ++x) {
        const Cell* cell = FindCell(Key(x, z));
        if (!cell) continue;
        // Items in one cell only can still come up in two stretches: every visit is stamped.
        for (const Entry& e : cell->entries) {
          if (!e.Overlaps(box)) continue;
          Item& it = items_[static_cast<size_t>(e.id)];
          if (it.stamp == stamp) continue;
          it.stamp = stamp;
          limit = std::min(limit, visit(e.id));
        }
      }
    }
  }
}

}  // namespace eh::physics
