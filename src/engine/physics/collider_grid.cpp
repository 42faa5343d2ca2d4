/*
 * Files boxes in a grid of square columns over x and z, ignoring height when choosing cells. Cells
 * lie in one array and are found through a hash table of indices. A box is copied into each cell
 * it covers, or goes to a separate list when it covers too many. Items remember the places of
 * their first four entries, so removing an entry must also correct the item whose entry fills the
 * gap.
 */
#include "engine/physics/collider_grid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eh::physics {
namespace {

// The table uses only the low bits, so the higher ones are folded down into them.
uint64_t Hash(int64_t key) {
  uint64_t h = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

}  // namespace

ColliderGrid::ColliderGrid(float cellSize) : cellSize_(cellSize), inverseCell_(1.0f / cellSize) {
  assert(cellSize > 0);
  // The size must stay a power of two, because slots are picked with a mask; Grow keeps this by
  // doubling.
  table_.assign(256, -1);
}

void ColliderGrid::SetCellSize(float cellSize) {
  assert(cellSize > 0);
  // The cells are cleared below anyway, but unfiling also empties the big list and resets each
  // item's slot in it.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].live) Unfile(static_cast<int32_t>(i));
  }
  cellSize_ = cellSize;
  inverseCell_ = 1.0f / cellSize;
  cells_.clear();
  table_.assign(256, -1);
  extent_ = Aabb{vec3(INFINITY), vec3(-INFINITY)};
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].live) File(static_cast<int32_t>(i));
  }
}

// Rounding down keeps cells equally wide across zero: with 4 m cells, -0.5 gives -1 and 0.5 gives
// 0.
int32_t ColliderGrid::CellCoord(float v) const {
  // Far-flung or broken values land in the outermost cells instead of overflowing.
  const float c = std::floor(v * inverseCell_);
  // The negated test sends NaN here too.
  if (!(c > -1e9f)) return -1000000000;
  if (c > 1e9f) return 1000000000;
  return static_cast<int32_t>(c);
}

ColliderGrid::Cell* ColliderGrid::FindCell(int64_t key) {
  const size_t mask = table_.size() - 1;
  // The probe stops at the first empty slot. One always exists, as GetCell keeps the table at most
  // half full, and emptied cells keep their slots so no chain is cut.
  for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
    const int32_t c = table_[i];
    if (c < 0) return nullptr;
    if (cells_[static_cast<size_t>(c)].key == key) return &cells_[static_cast<size_t>(c)];
  }
}

ColliderGrid::Cell& ColliderGrid::GetCell(int64_t key) {
  if (Cell* c = FindCell(key)) return *c;
  // Growing comes before the slot is chosen, since it changes the mask. A table of 256 holds 128
  // cells; the 129th doubles it.
  if ((cells_.size() + 1) * 2 > table_.size()) Grow();
  const size_t mask = table_.size() - 1;
  size_t i = Hash(key) & mask;
  while (table_[i] >= 0) i = (i + 1) & mask;
  table_[i] = static_cast<int32_t>(cells_.size());
  cells_.push_back({key, {}});
  // The reference holds only until another cell is added, which may move the array.
  return cells_.back();
}

void ColliderGrid::Grow() {
  table_.assign(table_.size() * 2, -1);
  const size_t mask = table_.size() - 1;
  for (size_t c = 0; c < cells_.size(); ++c) {
    size_t i = Hash(cells_[c].key) & mask;
    while (table_[i] >= 0) i = (i + 1) & mask;
    table_[i] = static_cast<int32_t>(c);
  }
}

namespace {

void Fill(float& minX, float& minZ, float& maxX, float& maxZ, float& minY, float& maxY, const Aabb& b) {
  minX = b.min.x, minZ = b.min.z, maxX = b.max.x, maxZ = b.max.z, minY = b.min.y, maxY = b.max.y;
}

}  // namespace

int32_t ColliderGrid::PlaceIn(const Item& it, const Cell& cell, int32_t x, int32_t z) const {
  // Cells are numbered row by row. For x 2..4 and z from 5, cell (3, 6) is 1 * 3 + 1 = 4, past the
  // four remembered places, so it is searched for by id.
  const int64_t k = (static_cast<int64_t>(z) - it.z0) * (static_cast<int64_t>(it.x1) - it.x0 + 1) + (x - it.x0);
  if (k < 4) return it.at[k];
  // The id comes from the item's address, so `it` must be the element in items_ itself and not a
  // copy.
  const int32_t id = static_cast<int32_t>(&it - items_.data());
  for (size_t i = 0; i < cell.entries.size(); ++i) {
    if (cell.entries[i].id == id) return static_cast<int32_t>(i);
  }
  assert(false && "an item is missing from one of its cells");
  return -1;
}

void ColliderGrid::File(int32_t id) {
  Item& it = items_[static_cast<size_t>(id)];
  // Removing or moving an item does not shrink this box, so it may be larger than what is filed
  // now.
  extent_ = Aabb::Union(extent_, it.box);
  const int32_t x0 = CellCoord(it.box.min.x), x1 = CellCoord(it.box.max.x);
  const int32_t z0 = CellCoord(it.box.min.z), z1 = CellCoord(it.box.max.z);
  const int64_t cells = (static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(z1) - z0 + 1);
  if (cells > kBigCells) {
    it.bigSlot = static_cast<int32_t>(big_.size());
    big_.push_back(id);
    // An empty cell range, as a big item has no entries in cells.
    it.x0 = it.z0 = 0;
    it.x1 = it.z1 = -1;
    return;
  }
  it.x0 = x0, it.x1 = x1, it.z0 = z0, it.z1 = z1;
  Entry e{};
  Fill(e.minX, e.minZ, e.maxX, e.maxZ, e.minY, e.maxY, it.box);
  e.id = id;
  // Marks a box that a search can meet in more than one cell.
  e.shared = cells > 1;
  int k = 0;
  for (int32_t z = z0; z <= z1; ++z) {
    for (int32_t x = x0; x <= x1; ++x, ++k) {
      Cell& cell = GetCell(Key(x, z));
      if (k < 4) items_[static_cast<size_t>(id)].at[k] = static_cast<int32_t>(cell.entries.size());
      cell.entries.push_back(e);
    }
  }
}

void ColliderGrid::Unfile(int32_t id) {
  Item& it = items_[static_cast<size_t>(id)];
  if (it.bigSlot >= 0) {
    const int32_t last = big_.back();
    // The last id fills the gap. If that is this very item, its slot is written once more here and
    // then reset below.
    big_[static_cast<size_t>(it.bigSlot)] = last;
    items_[static_cast<size_t>(last)].bigSlot = it.bigSlot;
    big_.pop_back();
    it.bigSlot = -1;
    return;
  }
  for (int32_t z = it.z0; z <= it.z1; ++z) {
    for (int32_t x = it.x0; x <= it.x1; ++x) {
      Cell* cell = FindCell(Key(x, z));
      assert(cell);
      const int32_t place = PlaceIn(it, *cell, x, z);
      std::vector<Entry>& entries = cell->entries;
      entries[static_cast<size_t>(place)] = entries.back();
      entries.pop_back();
      if (place < static_cast<int32_t>(entries.size())) {
        // The entry moved into the gap: its item learns its new place.
        Item& other = items_[static_cast<size_t>(entries[static_cast<size_t>(place)].id)];
        // The moved item has its own cell range, so its number for this cell must be worked out
        // afresh.
        const int64_t k =
            (static_cast<int64_t>(z) - other.z0) * (static_cast<int64_t>(other.x1) - other.x0 + 1) + (x - other.x0);
        if (k < 4) other.at[k] = place;
      }
    }
  }
}

void ColliderGrid::Insert(int32_t id, const Aabb& box) {
  assert(id >= 0);
  if (static_cast<size_t>(id) >= items_.size()) items_.resize(static_cast<size_t>(id) + 1);
  Item& it = items_[static_cast<size_t>(id)];
  assert(!it.live);
  it = Item{};
  it.box = box;
  it.live = true;
  ++count_;
  File(id);
}

void ColliderGrid::Move(int32_t id, const Aabb& box) {
  Item& it = items_[static_cast<size_t>(id)];
  assert(it.live);
  const int32_t x0 = CellCoord(box.min.x), x1 = CellCoord(box.max.x);
  const int32_t z0 = CellCoord(box.min.z), z1 = CellCoord(box.max.z);
  if (it.bigSlot < 0 && x0 == it.x0 && x1 == it.x1 && z0 == it.z0 && z1 == it.z1) {
    // Same cells, the common case for a step of a walk: new bounds in place.
    it.box = box;
    extent_ = Aabb::Union(extent_, box);
    for (int32_t z = z0; z <= z1; ++z) {
      for (int32_t x = x0; x <= x1; ++x) {
        Cell* cell = FindCell(Key(x, z));
        Entry& e = cell->entries[static_cast<size_t>(PlaceIn(it, *cell, x, z))];
        Fill(e.minX, e.minZ, e.maxX, e.maxZ, e.minY, e.maxY, box);
      }
    }
    return;
  }
  // Unfiling needs the old cell range, so it must run before File writes the new one.
  Unfile(id);
  it.box = box;
  File(id);
}

void ColliderGrid::Remove(int32_t id) {
  Item& it = items_[static_cast<size_t>(id)];
  assert(it.live);
  Unfile(id);
  it.live = false;
  --count_;
}

uint32_t ColliderGrid::NextStamp() {
  // When the counter wraps to 0, old stamps are wiped so that none can match a new one; 0 itself
  // is not handed out.
  if (++stamp_ == 0) {
    for (Item& it : items_) it.stamp = 0;
    stamp_ = 1;
  }
  return stamp_;
}

}  // namespace eh::physics
