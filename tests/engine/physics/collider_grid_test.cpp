/*
 * Checks the grid's answers against a plain map of boxes kept next to it. Each random step changes
 * both in the same way, so a difference in a query means the grid has filed, moved or dropped an
 * item wrongly. A second, fixed scene covers items that lie in many cells and a change of cell
 * size.
 */
#include "engine/physics/collider_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/random.h"

namespace eh::physics {
namespace {

Aabb BoxAt(vec3 c, vec3 half) { return {c - half, c + half}; }

// Sorting makes the result independent of the order of visits. Duplicates are kept on purpose, so
// an item reported twice fails the comparison.
std::vector<int32_t> Found(ColliderGrid& grid, const Aabb& q) {
  std::vector<int32_t> out;
  grid.Query(q, [&](int32_t id) { out.push_back(id); });
  std::sort(out.begin(), out.end());
  return out;
}

// Random inserts, moves (short steps and long jumps), removals and id reuse, with small, huge
// and far-flung items, checked after every change against a plain list.
TEST(ColliderGrid, FindsExactlyWhatABruteForceScanFinds) {
  Random random(11);
  ColliderGrid grid(4);
  // Ordered by id, so the scan below yields its ids already sorted, as Found does.
  std::map<int32_t, Aabb> truth;
  std::vector<int32_t> freeIds;
  int32_t nextId = 0;
  auto randomBox = [&] {
    const float kind = random.Range(0.0f, 1.0f);
    const vec3 c(random.Range(-60.0f, 60.0f), random.Range(-5.0f, 5.0f), random.Range(-60.0f, 60.0f));
    if (kind < 0.05f) return BoxAt(c, {80, 1, 80});       // ground-sized
    if (kind < 0.08f) return BoxAt(c * 1e5f, {1, 1, 1});  // far away
    return BoxAt(c, vec3(random.Range(0.05f, 6.0f), random.Range(0.05f, 3.0f), random.Range(0.05f, 6.0f)));
  };
  for (int step = 0; step < 3000; ++step) {
    // Of the steps, 35% insert, 25% shift a little, 20% jump and 20% remove. Inserts outweigh
    // removals by 15%, so about 450 items are there at the end.
    const float op = random.Range(0.0f, 1.0f);
    // An empty list forces an insert, since the other branch needs an item to pick.
    if (op < 0.35f || truth.empty()) {
      int32_t id;
      if (!freeIds.empty()) {
        id = freeIds.back();
        freeIds.pop_back();
      } else {
        id = nextId++;
      }
      truth[id] = randomBox();
      grid.Insert(id, truth[id]);
    } else {
      auto it = truth.begin();
      std::advance(it, random.Range(0, static_cast<int>(truth.size())));
      if (op < 0.8f) {
        const Aabb moved = op < 0.6f ? it->second.Translated(random.InsideUnitSphere()) : randomBox();
        it->second = moved;
        grid.Move(it->first, moved);
      } else {
        grid.Remove(it->first);
        freeIds.push_back(it->first);
        truth.erase(it);
      }
    }
    ASSERT_EQ(grid.size(), truth.size());
    // The size is compared after every step, the costlier query only at every tenth.
    if (step % 10 != 0) continue;
    const Aabb q =
        random.Range(0.0f, 1.0f) < 0.9f
            ? BoxAt(vec3(random.Range(-60.0f, 60.0f), 0, random.Range(-60.0f, 60.0f)), vec3(random.Range(0.1f, 12.0f)))
            : BoxAt(vec3(0), vec3(1e6f));  // wider than everything
    std::vector<int32_t> expected;
    for (const auto& [id, box] : truth) {
      if (box.Overlaps(q)) expected.push_back(id);
    }
    ASSERT_EQ(Found(grid, q), expected) << "step " << step;
  }
}

TEST(ColliderGrid, EachItemIsVisitedOnceAndRefilingKeepsEverything) {
  ColliderGrid grid(1);
  grid.Insert(0, BoxAt({0, 0, 0}, {3.5f, 1, 3.5f}));  // spans 8x8 cells: filed in every one
  grid.Insert(1, BoxAt({0.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}));
  EXPECT_EQ(Found(grid, BoxAt({0, 0, 0}, {5, 5, 5})), (std::vector<int32_t>{0, 1}));
  grid.SetCellSize(10);
  EXPECT_EQ(Found(grid, BoxAt({0, 0, 0}, {5, 5, 5})), (std::vector<int32_t>{0, 1}));
  // The query shares x and z with both items but spans y 9 to 11, while the taller item ends at 1.
  EXPECT_TRUE(Found(grid, BoxAt({0, 10, 0}, {1, 1, 1})).empty()) << "height still counts";
}

}  // namespace
}  // namespace eh::physics
