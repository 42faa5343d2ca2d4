/*
 * Turns a batch of start and end points into waypoint lists in alternating parallel and serial
 * passes. Solve first has Sync bring the caches and per-thread contexts in line with the navmesh,
 * then locates the starts in parallel. One serial pass picks each query's goal and tree, so the
 * shared maps need no lock; new trees are then grown in parallel and must be complete before the
 * last pass reads them. Each query carries its state between passes in its own Work entry, and a
 * failure set there by FindStart makes the later passes skip the search. Trees are trimmed last,
 * because Work holds plain pointers to them.
 */
#include "engine/nav/path_solver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/nav/funnel.h"
#include "engine/nav/nav_mesh_impl.h"
#include "engine/nav/worker_pool.h"

namespace eh::nav {

namespace {

// Ends in the same polygon share a tree only while they lie within the same square of this
// side [m]: the tree's costs are measured from the first end seen, and a far-off end in a large
// polygon could otherwise be reached round the wrong side of an obstacle.
constexpr float kTreeSnap = 1.0f;
constexpr int kSearchNodes = 4096;  // per thread, for queries that get no tree
constexpr int kMaxCorridor = 2048;  // polygons in one such query's corridor
constexpr size_t kStartGrain = 32;  // queries per piece of parallel work
constexpr size_t kAnswerGrain = 16;
// Reaching this empties the whole map. Without a bound, an unreachable end that keeps moving would
// add entries until the navmesh changes.
constexpr size_t kNearestCacheLimit = 4096;

bool IsFinite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Keys compare exact bits, so two points that differ in the last bit get separate entries. That
// costs a repeated lookup but cannot mix up two ends.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Without a pool the whole range runs as participant 0, which is why Sync makes at least one
// context. The body must cope with an empty range, as when no tree is new.
template <class F>
void ForEach(WorkerPool* pool, size_t count, size_t grain, F&& body) {
  if (!pool) {
    body(size_t{0}, count, 0);
    return;
  }
  pool->ParallelFor(count, grain, body);
}

}  // namespace

// A Detour query keeps its open nodes inside itself while searching, so two threads cannot share
// one.
struct PathSolver::Context {
  DetourQuery query;
  dtQueryFilter filter;
  std::vector<vec3> left, right;
  std::vector<dtPolyRef> corridor;
  PathTree::Scratch scratch;
};

struct PathSolver::Work {
  int startPoly = -1;
  vec3 startPoint{0};
  int root = -1;
  vec3 endPoint{0};
  const PathTree* tree = nullptr;  // null: a plain search from start to root
  bool partial = false;
  PathFailure failure = PathFailure::kNone;
};

// The final shift folds high bits into the low ones, because multiplication carries a difference
// upwards only.
size_t PathSolver::KeyHash::operator()(const Key& k) const {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t v : k) h = (h ^ v) * 1099511628211ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

PathSolver::PathSolver(int cachedTrees) : cachedTrees_(std::max(1, cachedTrees)) {}
PathSolver::~PathSolver() = default;

void PathSolver::Sync(NavMesh& mesh, int participants) {
  NavMesh::Impl& m = mesh.impl();
  // A Detour query is bound to one mesh, so the contexts go when the mesh is replaced. A new
  // version of the same mesh keeps them and drops what stores polygon indices or points on it.
  if (&mesh != meshSeen_) {
    contexts_.clear();
    trees_.clear();
    nearestInArea_.clear();
    meshSeen_ = &mesh;
    versionSeen_ = 0;
  }
  if (m.version != versionSeen_) {
    trees_.clear();
    nearestInArea_.clear();
    versionSeen_ = m.version;
  }
  graph_ = &m.graph;
  extents_ = m.settings.searchExtents;
  while (static_cast<int>(contexts_.size()) < participants) {
    auto c = std::make_unique<Context>();
    c->query = MakeQuery(*m.mesh, kSearchNodes);
    contexts_.push_back(std::move(c));
  }
}

void PathSolver::Solve(NavMesh& mesh, std::span<const PathQuery> queries, std::span<Path* const> out,
                       WorkerPool* pool) {
  Sync(mesh, pool ? pool->participants() : 1);
  ++stamp_;
  const size_t n = queries.size();
  work_.assign(n, Work{});

  ForEach(pool, n, kStartGrain, [&](size_t begin, size_t end, int participant) {
    Context& c = *contexts_[static_cast<size_t>(participant)];
    for (size_t i = begin; i < end; ++i) FindStart(queries[i], work_[i], c);
  });

  // Shared parts, on this thread: ends, reachable stand-ins, trees.
  ends_.clear();
  // Trees entered in the map but not yet grown. Later queries in this loop may already point to
  // them, since nothing reads their edges before the next pass has finished.
  std::vector<PathTree*> fresh;
  for (size_t i = 0; i < n; ++i) {
    Work& w = work_[i];
    if (w.failure != PathFailure::kNone) continue;
    const Place end = FindEnd(queries[i].end);
    const int area = graph_->AreaOf(w.startPoly);
    Place goal = end;
    if (end.poly < 0 || graph_->AreaOf(end.poly) != area) {
      goal = NearestInArea(area, queries[i].end);
      w.partial = true;
      if (goal.poly < 0) goal = {w.startPoly, w.startPoint};  // cannot happen: the start is in its area
    }
    w.root = goal.poly;
    w.endPoint = goal.point;
    w.tree = TreeFor(goal.poly, goal.point, fresh);
    if (!w.tree) ++plainSearches_;
  }
  ForEach(pool, fresh.size(), 1, [&](size_t begin, size_t end, int participant) {
    Context& c = *contexts_[static_cast<size_t>(participant)];
    for (size_t i = begin; i < end; ++i) {
      PathTree& t = *fresh[i];
      t.Build(*graph_, c.scratch);
    }
  });
  treesBuilt_ += static_cast<int64_t>(fresh.size());

  ForEach(pool, n, kAnswerGrain, [&](size_t begin, size_t end, int participant) {
    Context& c = *contexts_[static_cast<size_t>(participant)];
    for (size_t i = begin; i < end; ++i) Answer(queries[i], work_[i], c, *out[i]);
  });
  TrimTrees();
}

void PathSolver::FindStart(const PathQuery& q, Work& w, Context& c) const {
  const NavGraph& g = *graph_;
  if (!IsFinite(q.start) || !IsFinite(q.end)) {
    w.failure = PathFailure::kNotFinite;
    return;
  }
  // Most requesters are still in the polygon they were in last time, or have just stepped into
  // a neighbour of it.
  if (q.hint && q.hint->version == versionSeen_ && q.hint->poly >= 0 && q.hint->poly < g.polygonCount()) {
    const int last = q.hint->poly;
    // Step -1 tries the old polygon itself and the following steps its neighbours: with three
    // edges, k runs from -1 to 2, four candidates.
    for (int k = -1; k < g.EdgesEnd(last) - g.EdgesBegin(last); ++k) {
      const int p = k < 0 ? last : g.EdgeTo(g.EdgesBegin(last) + k);
      if (!g.Contains(p, q.start)) continue;
      float h = 0;
      if (dtStatusFailed(c.query->getPolyHeight(g.RefOf(p), &q.start.x, &h))) continue;
      // Rejects a polygon on another floor: with a vertical extent of 2, ground 3 below the start
      // does not count.
      if (std::abs(h - q.start.y) > extents_.y) continue;
      w.startPoly = p;
      w.startPoint = {q.start.x, h, q.start.z};
      q.hint->poly = p;
      return;
    }
  }
  dtPolyRef ref = 0;
  float point[3];
  c.query->findNearestPoly(&q.start.x, &extents_.x, &c.filter, &ref, point);
  w.startPoly = g.IndexOf(ref);
  if (w.startPoly < 0) {
    w.failure = PathFailure::kStartOffMesh;
    return;
  }
  w.startPoint = {point[0], point[1], point[2]};
  if (q.hint) *q.hint = {w.startPoly, versionSeen_};
}

// try_emplace finds or reserves the entry in one lookup, and a miss is remembered too, with a
// negative polygon. Context 0 is free here because this runs between the parallel passes.
PathSolver::Place PathSolver::FindEnd(vec3 end) {
  const Key key{Bits(end.x), Bits(end.y), Bits(end.z), 0};
  auto [it, isNew] = ends_.try_emplace(key);
  if (!isNew) return it->second;
  Context& c = *contexts_[0];
  dtPolyRef ref = 0;
  float point[3];
  c.query->findNearestPoly(&end.x, &extents_.x, &c.filter, &ref, point);
  it->second.poly = graph_->IndexOf(ref);
  it->second.point = {point[0], point[1], point[2]};
  return it->second;
}

PathSolver::Place PathSolver::NearestInArea(int area, vec3 point) {
  const Key key{Bits(point.x), Bits(point.y), Bits(point.z), static_cast<uint32_t>(area)};
  if (auto it = nearestInArea_.find(key); it != nearestInArea_.end()) return it->second;
  const NavGraph& g = *graph_;
  Context& c = *contexts_[0];
  Place best;
  float bestSq = INFINITY;
  for (int p = 0; p < g.polygonCount(); ++p) {
    // The distance to a polygon's bounds cannot exceed the distance to the polygon, so this skips
    // the exact test safely: once the best is 4 (squared), bounds at 9 cannot win.
    if (g.AreaOf(p) != area || g.BoundsDistanceSq(p, point) >= bestSq) continue;
    float q[3];
    if (dtStatusFailed(c.query->closestPointOnPoly(g.RefOf(p), &point.x, q, nullptr))) continue;
    const vec3 candidate{q[0], q[1], q[2]};
    const vec3 d = candidate - point;
    if (glm::dot(d, d) < bestSq) {
      bestSq = glm::dot(d, d);
      best = {p, candidate};
    }
  }
  if (nearestInArea_.size() >= kNearestCacheLimit) nearestInArea_.clear();
  nearestInArea_.emplace(key, best);
  return best;
}

const PathTree* PathSolver::TreeFor(int root, vec3 end, std::vector<PathTree*>& fresh) {
  // Floor keeps the squares equal in size across zero: x = 0.3 falls in cell 0 and x = -0.3 in
  // cell -1, where truncation would put both in 0. The step through int is needed because
  // converting a negative float straight to unsigned is undefined.
  const Key key{static_cast<uint32_t>(root), static_cast<uint32_t>(static_cast<int>(std::floor(end.x / kTreeSnap))),
                static_cast<uint32_t>(static_cast<int>(std::floor(end.z / kTreeSnap))), 0};
  if (auto it = trees_.find(key); it != trees_.end()) {
    it->second->lastUsed = stamp_;
    return it->second.get();
  }
  // A batch that asks for many new targets at once gets plain searches beyond the cache's size
  // rather than a tree apiece.
  if (static_cast<int>(fresh.size()) >= cachedTrees_) return nullptr;
  auto tree = std::make_unique<PathTree>();
  tree->Prepare(root, end);
  tree->lastUsed = stamp_;
  fresh.push_back(tree.get());
  // The map owns the tree through a pointer, so its address survives a rehash and the raw pointers
  // already handed out stay valid.
  return trees_.emplace(key, std::move(tree)).first->second.get();
}

void PathSolver::Answer(const PathQuery& q, const Work& w, Context& c, Path& out) const {
  (void)q;
  out.waypoints.clear();
  // `out` may still hold an earlier answer, so the flags are written before the early return.
  out.error = w.failure != PathFailure::kNone;
  out.failure = w.failure;
  out.partial = w.partial;
  if (out.error) return;
  const NavGraph& g = *graph_;
  c.left.clear();
  c.right.clear();
  vec3 end = w.endPoint;
  // -1 has two meanings: the start is already in the root, which leaves an empty corridor and a
  // straight line, or the tree has no route, which falls through to the plain search.
  int e = w.tree ? w.tree->FirstEdge(g, w.startPoly, w.startPoint) : -1;
  if (w.tree && (e >= 0 || w.startPoly == w.root)) {
    // Each edge's successor leaves the polygon it enters, so the walk ends at the root; the
    // guard only stands against a corrupt tree.
    for (int guard = g.EdgesBegin(g.polygonCount()); e >= 0 && guard > 0; --guard) {
      c.left.push_back(g.PortalLeft(e));
      c.right.push_back(g.PortalRight(e));
      e = w.tree->NextEdge(e);
    }
  } else {
    c.corridor.resize(kMaxCorridor);
    int size = 0;
    const dtPolyRef startRef = g.RefOf(w.startPoly);
    const dtPolyRef rootRef = g.RefOf(w.root);
    c.query->findPath(startRef, rootRef, &w.startPoint.x, &w.endPoint.x, &c.filter, c.corridor.data(), &size,
                      kMaxCorridor);
    if (size == 0) c.corridor[size++] = startRef;
    // findPath may stop short, for instance when its nodes run out. The path then ends on the last
    // polygon reached, at the boundary point closest to the goal.
    if (c.corridor[static_cast<size_t>(size - 1)] != rootRef) {
      out.partial = true;
      c.query->closestPointOnPolyBoundary(c.corridor[static_cast<size_t>(size - 1)], &w.endPoint.x, &end.x);
    }
    for (int i = 0; i + 1 < size; ++i) {
      const int from = g.IndexOf(c.corridor[static_cast<size_t>(i)]);
      const int to = g.IndexOf(c.corridor[static_cast<size_t>(i) + 1]);
      int edge = -1;
      for (int e = from < 0 ? 0 : g.EdgesBegin(from); from >= 0 && e < g.EdgesEnd(from); ++e) {
        if (g.EdgeTo(e) == to) {
          edge = e;
          break;
        }
      }
      if (edge < 0) break;
      c.left.push_back(g.PortalLeft(edge));
      c.right.push_back(g.PortalRight(edge));
    }
  }
  out.waypoints.reserve(c.left.size() + 2);  // every corner, the start and the end at the most
  StringPull(w.startPoint, end, c.left.data(), c.right.data(), static_cast<int>(c.left.size()), out.waypoints);
}

// Sorts by last use, then by key, so ties do not depend on hash order. With a limit of 16 and 20
// trees, i runs from 0 to 3 and the four oldest go.
void PathSolver::TrimTrees() {
  if (static_cast<int>(trees_.size()) <= cachedTrees_) return;
  std::vector<std::pair<uint64_t, Key>> order;
  order.reserve(trees_.size());
  for (const auto& [key, tree] : trees_) order.emplace_back(tree->lastUsed, key);
  std::sort(order.begin(), order.end());
  for (size_t i = 0; i + static_cast<size_t>(cachedTrees_) < order.size(); ++i) trees_.erase(order[i].second);
}

}  // namespace eh::nav
