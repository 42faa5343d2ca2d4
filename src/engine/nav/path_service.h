#pragma once
// The scene's path service: owns the navmesh and answers path requests on the main thread.
//
// Requests made during a frame are gathered and answered together in the fixed step: the
// batch is taken up before the physics step (system_order::kPathBatch) and its answers are
// delivered after it (system_order::kNavigation), so a request made in FixedUpdate is answered
// in the same step and any other one by the next step. The batch shares the work of requesters
// that head for the same place (see path_solver.h). A big batch is solved by a background
// thread and a few workers while the main thread steps the physics; a small one on the main
// thread. Callbacks always run on the main thread, in request order, and the answers are the
// same whatever the threads. While a batch is out the navmesh holds still: a change to it
// waits for the batch. A synchronous service answers inside Request instead (tests).
//
//   auto& paths = nav::PathService::Of(scene);
//   paths.BuildNavMesh(input, &error);
//   zombie.GetComponent<nav::PathRequester>()->Request(from, to, [this](nav::PathResult p) { ... });
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_system.h"
#include "engine/nav/build_input.h"
#include "engine/nav/path.h"
#include "engine/nav/start_hint.h"

namespace eh::nav {

class BackgroundTask;
class NavMesh;
class PathSolver;
class WorkerPool;
struct PathPool;

struct PathServiceSettings {
  // Answer inside Request, before it returns, on the calling thread alone.
  bool synchronous = false;
  // Workers that solve a big batch with the service's background thread: -1 picks from the
  // machine (at most 3), 0 keeps everything on the main thread. Results are the same whatever
  // the count.
  int workerThreads = -1;
  // Search trees kept between steps, one per target polygon [Limit: >= 1]; a batch that asks
  // for more new targets than this answers the rest with plain searches.
  int cachedTargets = 16;
};

class PathService : public SceneSystem {
 public:
  using Callback = std::function<void(PathResult)>;

  explicit PathService(Scene& scene);
  ~PathService() override;

  // The scene's service, made at system_order::kNavigation on first use (with the step that
  // takes up its batches, at system_order::kPathBatch).
  static PathService& Of(Scene& scene);

  // --- the navmesh
  // Builds the navmesh from `input` (logging the build time) and uses it from now on. False,
  // with the reason in `error` when given, if it cannot be built; the old navmesh then stays.
  bool BuildNavMesh(const BuildInput& input, std::string* error = nullptr);
  void SetNavMesh(std::unique_ptr<NavMesh> mesh);
  // Null until a navmesh is built or set. Obstacle changes made on it apply to the next batch.
  NavMesh* navMesh() const { return mesh_.get(); }

  void Configure(const PathServiceSettings& settings);
  const PathServiceSettings& settings() const { return settings_; }

  // A request with no requester behind it: it cannot be replaced or unregistered. `callback`
  // gets the path by the next fixed step; a scene without a navmesh gets an error result.
  void Request(vec3 start, vec3 end, Callback callback);

  // Delivers the answers of the batch taken up before the physics step.
  void FixedStep(const Time& time) override;

  // --- counters, for tests and benchmarks
  int pendingCount() const;
  int64_t answered() const { return answered_; }
  int64_t treesBuilt() const;     // search trees grown
  int64_t plainSearches() const;  // requests answered without a tree

 private:
  friend class PathRequester;
  struct RequesterId {
    uint32_t index = 0;  // 0: none
    uint32_t generation = 0;
  };
  struct Slot {
    uint32_t generation = 1;
    bool open = false;
    uint32_t ticket = 0;  // of the latest request; older answers are dropped
    int pending = -1;     // index in pending_ of its waiting request
    Callback callback;    // empty once unregistered
    StartHint hint;
  };
  struct Pending {
    RequesterId requester;  // index 0 for a request without a requester
    uint32_t ticket = 0;
    bool cancelled = false;
    vec3 start{0};
    vec3 end{0};
    Callback callback;  // for a request without a requester
  };

  RequesterId OpenRequester();
  void CloseRequester(RequesterId id);
  void RequestFor(RequesterId id, vec3 start, vec3 end, Callback callback);
  void Unregister(RequesterId id);
  bool IsPending(RequesterId id) const;
  Slot* SlotOf(RequesterId id);
  const Slot* SlotOf(RequesterId id) const;

  class BatchStart;  // the system at kPathBatch
  struct Scratch;     // the solver's inputs and outputs for one batch

  void Enqueue(RequesterId id, uint32_t ticket, vec3 start, vec3 end, Callback anonymous);
  void AnswerNow(RequesterId id, uint32_t ticket, vec3 start, vec3 end, Callback anonymous);
  // Takes up the requests gathered so far and starts solving them.
  void StartBatch();
  // Returns once the batch out, if any, is solved.
  void WaitForBatch() const;
  // Makes the results of `batch` (one per entry; cancelled ones stay null) and the solver's
  // queries for them in `work`; error results when there is no navmesh.
  void Prepare(std::vector<Pending>& batch, std::vector<std::shared_ptr<Path>>& results, Scratch& work);
  // Hands the requesters of `batch` the start hints the solver left in `work`.
  void PutBackHints(const std::vector<Pending>& batch, const Scratch& work);
  void Deliver(std::vector<Pending>& batch, std::vector<std::shared_ptr<Path>>& results);
  WorkerPool* PoolFor(size_t batchSize);
  // A result from the pool: results are recycled, with the room of their waypoint lists, since a
  // thousand requesters drop one and get one on every step.
  std::shared_ptr<Path> NewPath();

  PathServiceSettings settings_;
  std::unique_ptr<NavMesh> mesh_;
  std::unique_ptr<PathSolver> solver_;
  std::unique_ptr<WorkerPool> pool_;
  std::shared_ptr<PathPool> paths_;  // shared with every result given out, so it outlives them
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Pending> pending_;
  std::vector<Pending> batch_;  // taken up and not yet delivered
  std::vector<std::shared_ptr<Path>> results_;
  std::unique_ptr<Scratch> scratch_;
  bool batchOut_ = false;
  std::unique_ptr<BackgroundTask> task_;  // solves big batches; last, so it stops first
  int64_t answered_ = 0;
  bool warnedNoMesh_ = false;
};

}  // namespace eh::nav
