#pragma once
// A fork-join pool: the calling thread hands a loop to a few workers, takes part itself, and
// gets control back once every index is done. Nothing runs on the workers between loops, so
// whatever the loop reads stays still while it runs.
//
// The caller waits for the pieces the workers took, never for a worker to wake up: on a busy
// machine a worker that is not scheduled in time takes no piece, and the caller does the rest
// itself, so a loop never costs more than running it alone (and a wake-up).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eh::nav {

class WorkerPool {
 public:
  // `workers` threads besides the caller [Limit: >= 0].
  explicit WorkerPool(int workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Threads that share a loop, the caller included; participant 0 is the caller.
  int participants() const { return static_cast<int>(threads_.size()) + 1; }

  // Calls body(begin, end, participant) over [0, count) in pieces of at most `grain` indices,
  // spread over the workers and the calling thread; returns when all are done. Not re-entrant.
  using Body = std::function<void(size_t begin, size_t end, int participant)>;
  void ParallelFor(size_t count, size_t grain, const Body& body);

 private:
  void WorkerMain(int participant);
  void RunPieces(int participant);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  uint64_t generation_ = 0;  // one per loop
  bool open_ = false;        // the current loop still takes workers
  int inside_ = 0;           // workers taking or running pieces; a new loop waits for them
  bool stop_ = false;
  const Body* body_ = nullptr;
  size_t count_ = 0;
  size_t grain_ = 1;
  size_t pieces_ = 0;
  std::atomic<size_t> next_{0};
  std::atomic<size_t> finished_{0};  // pieces done
};

// One thread that runs one job at a time while its owner goes on: Start hands it a job, Wait
// returns once the job is done. The owner keeps still whatever the job reads or writes until
// it has waited.
class BackgroundTask {
 public:
  BackgroundTask();
  ~BackgroundTask();  // waits for the job, then ends the thread
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  // Runs `job` on the task's thread; a job still running is waited for first.
  void Start(std::function<void()> job);
  void Wait();
  bool running() const { return running_; }  // started and not yet waited for (owner's view)

 private:
  void Main();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::function<void()> job_;
  bool busy_ = false;  // a job is handed over and not finished
  bool stop_ = false;
  bool running_ = false;
  std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace eh::nav
