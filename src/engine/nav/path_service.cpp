#include "engine/nav/path_service.h"

#include <algorithm>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/path_solver.h"
#include "engine/nav/worker_pool.h"

namespace eh::nav {

namespace {

// Batches smaller than this are not worth waking the workers for: a hundred zombies' paths take
// well under 0.1 ms on one thread, less than waking three threads costs on a busy phone.
constexpr size_t kParallelBatch = 256;
constexpr int kMaxAutoWorkers = 3;

int AutoWorkers() {
  const int hw = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(hw - 1, 0, kMaxAutoWorkers);
}

}  // namespace

// Free results and the control blocks that shared them. Main thread only: results are made
// before a batch is spread over the workers and dropped by their receivers.
struct PathPool {
  static constexpr size_t kKept = 8192;  // at most this many of each waiting for reuse
  std::vector<Path*> paths;
  std::vector<void*> blocks;
  size_t blockSize = 0;
  ~PathPool() {
    for (Path* p : paths) delete p;
    for (void* b : blocks) ::operator delete(b);
  }
};

namespace {

// Control blocks of results from the pool's free list; each block's allocator keeps the pool.
template <class T>
struct PooledBlocks {
  using value_type = T;
  std::shared_ptr<PathPool> pool;
  explicit PooledBlocks(std::shared_ptr<PathPool> p) : pool(std::move(p)) {}
  template <class U>
  PooledBlocks(const PooledBlocks<U>& o) : pool(o.pool) {}  // NOLINT: rebinding, as allocators do
  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    if (bytes == pool->blockSize && !pool->blocks.empty()) {
      void* b = pool->blocks.back();
      pool->blocks.pop_back();
      return static_cast<T*>(b);
    }
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* p, size_t n) {
    const size_t bytes = n * sizeof(T);
    if ((pool->blockSize == 0 || pool->blockSize == bytes) && pool->blocks.size() < PathPool::kKept) {
      pool->blockSize = bytes;
      pool->blocks.push_back(p);
      return;
    }
    ::operator delete(p);
  }
  template <class U>
  bool operator==(const PooledBlocks<U>& o) const {
    return pool == o.pool;
  }
};

}  // namespace

struct PathService::Scratch {
  std::vector<PathQuery> queries;
  std::vector<Path*> outputs;
  // Each query's start hint, copied from its requester: the requester table may grow while
  // the batch is out, and the solver must not write into it.
  std::vector<StartHint> hints;
  std::vector<size_t> from;  // each query's entry in the batch
};

// Takes up the step's requests before the physics step, so that a big batch is solved on the
// workers while the main thread steps the physics.
class PathService::BatchStart : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  void FixedStep(const Time&) override {
    if (PathService* service = scene().FindSystem<PathService>()) service->StartBatch();
  }
};

PathService::PathService(Scene& scene)
    : SceneSystem(scene),
      solver_(std::make_unique<PathSolver>()),
      paths_(std::make_shared<PathPool>()),
      scratch_(std::make_unique<Scratch>()) {
  slots_.emplace_back();  // index 0 stands for "no requester"
}

PathService::~PathService() { WaitForBatch(); }

PathService& PathService::Of(Scene& scene) {
  if (PathService* service = scene.FindSystem<PathService>()) return *service;
  scene.GetOrAddSystem<BatchStart>(system_order::kPathBatch);
  return scene.GetOrAddSystem<PathService>(system_order::kNavigation);
}

// ------------------------------------------------------------------------------ navmesh

bool PathService::BuildNavMesh(const BuildInput& input, std::string* error) {
  std::unique_ptr<NavMesh> mesh = NavMesh::Build(input, error);
  if (!mesh) return false;
  SetNavMesh(std::move(mesh));
  return true;
}

void PathService::SetNavMesh(std::unique_ptr<NavMesh> mesh) {
  WaitForBatch();
  // The solver keys its caches on the navmesh it last saw; a new one must not share an address
  // with a stale entry, so the solver starts afresh.
  solver_ = std::make_unique<PathSolver>(settings_.cachedTargets);
  for (Slot& s : slots_) s.hint = {};
  mesh_ = std::move(mesh);
  if (mesh_) mesh_->SetBeforeChange([this] { WaitForBatch(); });
}

void PathService::Configure(const PathServiceSettings& settings) {
  WaitForBatch();
  const int oldWorkers = settings_.workerThreads;
  settings_ = settings;
  solver_->SetCachedTrees(settings.cachedTargets);
  if (settings.workerThreads != oldWorkers) pool_.reset();
}

int64_t PathService::treesBuilt() const {
  WaitForBatch();
  return solver_->treesBuilt();
}
int64_t PathService::plainSearches() const {
  WaitForBatch();
  return solver_->plainSearches();
}

std::shared_ptr<Path> PathService::NewPath() {
  Path* path = nullptr;
  if (!paths_->paths.empty()) {
    path = paths_->paths.back();
    paths_->paths.pop_back();
    path->error = false;
    path->failure = PathFailure::kNone;
    path->partial = false;
    path->waypoints.clear();
  } else {
    path = new Path();
  }
  auto recycle = [pool = paths_](Path* p) {
    if (pool->paths.size() < PathPool::kKept) {
      pool->paths.push_back(p);
    } else {
      delete p;
    }
  };
  return std::shared_ptr<Path>(path, std::move(recycle), PooledBlocks<Path>(paths_));
}

WorkerPool* PathService::PoolFor(size_t batchSize) {
  if (batchSize < kParallelBatch) return nullptr;
  const int workers = settings_.workerThreads < 0 ? AutoWorkers() : settings_.workerThreads;
  if (workers == 0) return nullptr;
  if (!pool_) pool_ = std::make_unique<WorkerPool>(workers);
  return pool_.get();
}

// ----------------------------------------------------------------------------- requests

PathService::RequesterId PathService::OpenRequester() {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.open = true;
  s.pending = -1;
  s.hint = {};
  return {index, s.generation};
}

void PathService::CloseRequester(RequesterId id) {
  Slot* s = SlotOf(id);
  if (!s) return;
  Unregister(id);
  s->open = false;
  ++s->generation;
  freeSlots_.push_back(id.index);
}

PathService::Slot* PathService::SlotOf(RequesterId id) {
  if (id.index == 0 || id.index >= slots_.size()) return nullptr;
  Slot& s = slots_[id.index];
  return s.open && s.generation == id.generation ? &s : nullptr;
}

const PathService::Slot* PathService::SlotOf(RequesterId id) const {
  return const_cast<PathService*>(this)->SlotOf(id);
}

void PathService::Unregister(RequesterId id) {
  Slot* s = SlotOf(id);
  if (!s) return;
  ++s->ticket;  // whatever is on its way is now stale
  s->callback = nullptr;
  if (s->pending >= 0) {
    pending_[static_cast<size_t>(s->pending)].cancelled = true;
    s->pending = -1;
  }
}

bool PathService::IsPending(RequesterId id) const {
  const Slot* s = SlotOf(id);
  return s && s->pending >= 0;
}

int PathService::pendingCount() const {
  return static_cast<int>(
      std::count_if(pending_.begin(), pending_.end(), [](const Pending& p) { return !p.cancelled; }));
}

void PathService::Request(vec3 start, vec3 end, Callback callback) {
  if (!callback) return;
  if (settings_.synchronous) {
    AnswerNow({}, 0, start, end, std::move(callback));
  } else {
    Enqueue({}, 0, start, end, std::move(callback));
  }
}

void PathService::RequestFor(RequesterId id, vec3 start, vec3 end, Callback callback) {
  Slot* s = SlotOf(id);
  if (!s) return;
  s->callback = std::move(callback);
  const uint32_t ticket = ++s->ticket;
  if (settings_.synchronous) {
    AnswerNow(id, ticket, start, end, nullptr);
    return;
  }
  if (s->pending >= 0) {
    // Still waiting: the new request takes the old one's place in the queue.
    Pending& p = pending_[static_cast<size_t>(s->pending)];
    p.ticket = ticket;
    p.start = start;
    p.end = end;
    return;
  }
  s->pending = static_cast<int>(pending_.size());
  Enqueue(id, ticket, start, end, nullptr);
}

void PathService::Enqueue(RequesterId id, uint32_t ticket, vec3 start, vec3 end, Callback anonymous) {
  Pending p;
  p.requester = id;
  p.ticket = ticket;
  p.start = start;
  p.end = end;
  p.callback = std::move(anonymous);
  pending_.push_back(std::move(p));
}

void PathService::AnswerNow(RequesterId id, uint32_t ticket, vec3 start, vec3 end, Callback anonymous) {
  // Local storage: a callback may ask again from inside the delivery.
  std::vector<Pending> batch(1);
  batch[0].requester = id;
  batch[0].ticket = ticket;
  batch[0].start = start;
  batch[0].end = end;
  batch[0].callback = std::move(anonymous);
  std::vector<std::shared_ptr<Path>> results;
  Scratch work;
  Prepare(batch, results, work);
  if (!work.queries.empty()) solver_->Solve(*mesh_, work.queries, work.outputs, nullptr);
  PutBackHints(batch, work);
  Deliver(batch, results);
}

// ---------------------------------------------------------------------------- answering

void PathService::StartBatch() {
  if (batchOut_ || pending_.empty()) return;
  batch_.swap(pending_);
  pending_.clear();
  for (const Pending& p : batch_) {
    if (Slot* s = SlotOf(p.requester)) s->pending = -1;
  }
  Scratch& work = *scratch_;
  Prepare(batch_, results_, work);
  batchOut_ = true;
  if (work.queries.empty()) return;
  WorkerPool* pool = PoolFor(work.queries.size());
  if (!pool) {
    solver_->Solve(*mesh_, work.queries, work.outputs, nullptr);
    return;
  }
  if (!task_) task_ = std::make_unique<BackgroundTask>();
  task_->Start([this, pool] { solver_->Solve(*mesh_, scratch_->queries, scratch_->outputs, pool); });
}

void PathService::WaitForBatch() const {
  if (task_) task_->Wait();
}

void PathService::FixedStep(const Time&) {
  if (!batchOut_) return;
  WaitForBatch();
  PutBackHints(batch_, *scratch_);
  batchOut_ = false;
  Deliver(batch_, results_);
  batch_.clear();
  results_.clear();
}

void PathService::Prepare(std::vector<Pending>& batch, std::vector<std::shared_ptr<Path>>& results, Scratch& work) {
  results.assign(batch.size(), nullptr);
  work.queries.clear();
  work.outputs.clear();
  work.hints.clear();
  work.from.clear();
  if (!mesh_) {
    if (!warnedNoMesh_) {
      LogWarn("paths requested in scene '{}', which has no navmesh; they get error results", scene().name());
      warnedNoMesh_ = true;
    }
    for (size_t i = 0; i < batch.size(); ++i) {
      if (batch[i].cancelled) continue;
      auto path = NewPath();
      path->error = true;
      path->failure = PathFailure::kNoNavMesh;
      results[i] = std::move(path);
    }
    return;
  }
  mesh_->Update();  // obstacle changes go in here, on the main thread, before the solver reads
  for (size_t i = 0; i < batch.size(); ++i) {
    const Pending& p = batch[i];
    if (p.cancelled) continue;
    const Slot* s = SlotOf(p.requester);
    if (p.requester.index != 0 && !s) continue;  // closed since
    results[i] = NewPath();
    work.hints.push_back(s ? s->hint : StartHint{});
    work.from.push_back(i);
    work.outputs.push_back(results[i].get());
  }
  for (size_t k = 0; k < work.from.size(); ++k) {
    const Pending& p = batch[work.from[k]];
    work.queries.push_back({p.start, p.end, &work.hints[k]});
  }
}

void PathService::PutBackHints(const std::vector<Pending>& batch, const Scratch& work) {
  for (size_t k = 0; k < work.from.size(); ++k) {
    if (Slot* s = SlotOf(batch[work.from[k]].requester)) s->hint = work.hints[k];
  }
}

void PathService::Deliver(std::vector<Pending>& batch, std::vector<std::shared_ptr<Path>>& results) {
  for (size_t i = 0; i < batch.size(); ++i) {
    Pending& p = batch[i];
    if (p.cancelled || !results[i]) continue;
    Callback callback;
    if (p.requester.index == 0) {
      callback = std::move(p.callback);
    } else {
      // Looked up afresh for each answer: an earlier callback may have unregistered, destroyed
      // or re-asked for this requester, and may have grown the slot table.
      const Slot* s = SlotOf(p.requester);
      if (!s || s->ticket != p.ticket || !s->callback) continue;
      callback = s->callback;
    }
    ++answered_;
    callback(std::move(results[i]));
  }
}

}  // namespace eh::nav
