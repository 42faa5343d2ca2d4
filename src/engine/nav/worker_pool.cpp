/*
 * Splits loops over worker threads and runs single jobs on a background thread. ParallelFor
 * publishes a loop under the mutex and raises the generation; woken workers and the caller then
 * draw pieces from one atomic counter until it passes the count. A new loop waits until no worker
 * is inside the last one, because the loop's fields are shared. BackgroundTask passes its job
 * through a busy flag that Wait blocks on.
 */
#include "engine/nav/worker_pool.h"

#include <algorithm>

namespace eh::nav {

WorkerPool::WorkerPool(int workers) {
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this, i] { WorkerMain(i + 1); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::RunPieces(int participant) {
  for (;;) {
    // With count 10 and grain 4 the draws give 0, 4 and 8, the last piece ending at 10; a draw of
    // 12 ends the thread's part.
    const size_t begin = next_.fetch_add(grain_, std::memory_order_relaxed);
    if (begin >= count_) return;
    (*body_)(begin, std::min(count_, begin + grain_), participant);
    if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == pieces_) {
      std::lock_guard lock(mutex_);  // the caller may be about to wait: it must hear this
      done_.notify_all();
    }
  }
}

void WorkerPool::WorkerMain(int participant) {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // The generation keeps a worker from joining the same loop twice.
      wake_.wait(lock, [&] { return stop_ || (open_ && generation_ != seen); });
      if (stop_) return;
      seen = generation_;
      // Counted under the lock that saw the loop open, so the next loop cannot rewrite the fields
      // in between.
      ++inside_;
    }
    RunPieces(participant);
    {
      std::lock_guard lock(mutex_);
      --inside_;
    }
    done_.notify_all();
  }
}

void WorkerPool::ParallelFor(size_t count, size_t grain, const Body& body) {
  if (count == 0) return;
  grain = std::max<size_t>(1, grain);
  if (threads_.empty() || count <= grain) {
    for (size_t begin = 0; begin < count; begin += grain) body(begin, std::min(count, begin + grain), 0);
    return;
  }
  {
    std::unique_lock lock(mutex_);
    // A worker that joined the last loop late may still be finding it has nothing left to take.
    done_.wait(lock, [&] { return inside_ == 0; });
    body_ = &body;
    count_ = count;
    grain_ = grain;
    pieces_ = (count + grain - 1) / grain;
    next_.store(0, std::memory_order_relaxed);
    finished_.store(0, std::memory_order_relaxed);
    open_ = true;
    ++generation_;
  }
  wake_.notify_all();
  RunPieces(0);
  std::unique_lock lock(mutex_);
  open_ = false;
  done_.wait(lock, [&] { return finished_.load(std::memory_order_acquire) == pieces_; });
}

// ------------------------------------------------------------------------- background task

BackgroundTask::BackgroundTask() { thread_ = std::thread([this] { Main(); }); }

BackgroundTask::~BackgroundTask() {
  // Main tests stop_ before looking for a job, so stopping without this wait could drop one not
  // yet picked up.
  Wait();
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void BackgroundTask::Start(std::function<void()> job) {
  Wait();
  {
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
    busy_ = true;
  }
  running_ = true;
  wake_.notify_all();
}

void BackgroundTask::Wait() {
  if (!running_) return;
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return !busy_; });
  running_ = false;
}

void BackgroundTask::Main() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || (busy_ && job_); });
      if (stop_) return;
      job = std::move(job_);
      job_ = nullptr;
    }
    job();
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    done_.notify_all();
  }
}

}  // namespace eh::nav
