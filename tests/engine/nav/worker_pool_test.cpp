/*
 * Runs parallel loops and background jobs on real threads and checks what they leave behind. The
 * loop cases reuse one pool for fifty rounds, so anything left over from one ParallelFor shows up
 * in the next round's visit counts. The job cases hold a job open with a flag, look at the task
 * while it runs, and read the job's results only after Wait.
 */
#include "engine/nav/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace eh::nav {
namespace {

struct Loop {
  int workers;
  size_t count;
  size_t grain;
};

class WorkerPoolLoops : public ::testing::TestWithParam<Loop> {};

TEST_P(WorkerPoolLoops, VisitEveryIndexOnceAndReturnWhenAllAreDone) {
  const Loop& loop = GetParam();
  WorkerPool pool(loop.workers);
  // With 0 workers there is still one participant, so the loop has to finish without any pool
  // thread.
  ASSERT_EQ(pool.participants(), loop.workers + 1);
  // Many loops in a row: a worker that wakes late for one loop must not run in the next.
  for (int round = 0; round < 50; ++round) {
    std::vector<std::atomic<int>> visits(loop.count);
    std::atomic<bool> badParticipant{false};
    pool.ParallelFor(loop.count, loop.grain, [&](size_t begin, size_t end, int participant) {
      // A chunk may be shorter than the grain but not longer: 100 indices at grain 7 leave a rest
      // of 2. The finding goes into an atomic flag because this body can run on several threads at
      // once.
      if (participant < 0 || participant >= pool.participants() || end - begin > loop.grain) badParticipant = true;
      for (size_t i = begin; i < end; ++i) visits[i].fetch_add(1);
    });
    for (size_t i = 0; i < loop.count; ++i) ASSERT_EQ(visits[i].load(), 1) << "round " << round << " index " << i;
    EXPECT_FALSE(badParticipant);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkerPoolLoops,
                         ::testing::Values(Loop{0, 100, 7}, Loop{3, 0, 4}, Loop{3, 1, 4}, Loop{3, 1000, 16},
                                           Loop{3, 1001, 1}, Loop{8, 64, 64}, Loop{2, 5000, 3}));

TEST(BackgroundTask, RunsEachJobOffTheCallersThreadAndWaitsForIt) {
  BackgroundTask task;
  EXPECT_FALSE(task.running());
  task.Wait();  // nothing started: returns at once
  const std::thread::id caller = std::this_thread::get_id();
  for (int round = 0; round < 20; ++round) {
    std::atomic<bool> release{false}, done{false};
    // A plain variable, not an atomic: the job writes it and the caller reads it only after Wait
    // has returned.
    std::thread::id ranOn;
    task.Start([&] {
      while (!release) std::this_thread::yield();  // holds until the caller has looked
      ranOn = std::this_thread::get_id();
      done = true;
    });
    EXPECT_TRUE(task.running());
    EXPECT_FALSE(done) << "Start does not wait for the job";
    release = true;
    task.Wait();
    ASSERT_TRUE(done) << "round " << round << ": Wait returns after the job";
    EXPECT_NE(ranOn, caller);
    EXPECT_FALSE(task.running());
  }
  // A job started while one runs follows it.
  std::vector<int> order;
  // The sleep keeps the first job busy while the second is started. The vector has no lock, so
  // this relies on the two jobs not overlapping.
  task.Start([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    order.push_back(1);
  });
  task.Start([&] { order.push_back(2); });
  task.Wait();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace eh::nav
