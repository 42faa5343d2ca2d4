#pragma once
// Answers a batch of path queries on one navmesh, sharing work between queries:
//   - starts are found in parallel, first in the polygon the same requester stood on last time;
//   - ends are found once per distinct end point in the batch;
//   - queries whose end lies in the same polygon share one search tree (PathTree), kept across
//     batches until the navmesh changes, so a campfire that a thousand zombies walk to costs one
//     search per navmesh change, and a moving player one each time it steps into another polygon
//     or another metre square;
//   - corridors are read off the tree and string-pulled in parallel.
// An end that cannot be reached from the start is replaced by the point nearest to it in the
// start's connected area, found once per area and end. Results do not depend on the number of
// threads: every query is computed on its own and the shared parts are made before they are used.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/path.h"
#include "engine/nav/path_tree.h"
#include "engine/nav/start_hint.h"

namespace eh::nav {

class NavMesh;
class WorkerPool;

struct PathQuery {
  vec3 start{0};
  vec3 end{0};
  StartHint* hint = nullptr;  // optional; read and updated by the query's own thread only
};

class PathSolver {
 public:
  // Keeps up to `cachedTrees` search trees between batches [Limit: >= 1].
  explicit PathSolver(int cachedTrees = 16);
  ~PathSolver();

  // Fills out[i] with the path for queries[i]. `pool` may be null (all on the calling thread).
  // Reads the navmesh as it stands: pending obstacle changes must be applied first
  // (NavMesh::Update), since this may run on a thread other than the main one.
  void Solve(NavMesh& mesh, std::span<const PathQuery> queries, std::span<Path* const> out, WorkerPool* pool);

  void SetCachedTrees(int count) { cachedTrees_ = count < 1 ? 1 : count; }
  // Counters since creation, for tests and benchmarks.
  int64_t treesBuilt() const { return treesBuilt_; }
  int64_t plainSearches() const { return plainSearches_; }

 private:
  struct Context;  // per participating thread
  struct Work;     // per query
  // A point's exact bits plus one more number (an area, or a snapped cell).
  using Key = std::array<uint32_t, 4>;
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Place {
    int poly = -1;
    vec3 point{0};
  };

  void Sync(NavMesh& mesh, int participants);
  void FindStart(const PathQuery& q, Work& w, Context& c) const;
  Place FindEnd(vec3 end);
  Place NearestInArea(int area, vec3 point);
  const PathTree* TreeFor(int root, vec3 end, std::vector<PathTree*>& fresh);
  void Answer(const PathQuery& q, const Work& w, Context& c, Path& out) const;
  void TrimTrees();

  int cachedTrees_;
  const NavMesh* meshSeen_ = nullptr;
  uint64_t versionSeen_ = 0;
  const NavGraph* graph_ = nullptr;
  vec3 extents_{0};
  uint64_t stamp_ = 0;
  std::vector<std::unique_ptr<Context>> contexts_;
  std::vector<Work> work_;
  std::unordered_map<Key, Place, KeyHash> ends_;                       // this batch's, by end point
  std::unordered_map<Key, Place, KeyHash> nearestInArea_;              // by end point and area
  std::unordered_map<Key, std::unique_ptr<PathTree>, KeyHash> trees_;  // by root and snapped end
  int64_t treesBuilt_ = 0;
  int64_t plainSearches_ = 0;
};

}  // namespace eh::nav
