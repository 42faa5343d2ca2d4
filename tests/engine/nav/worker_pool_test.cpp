#include "engine/nav/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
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
  ASSERT_EQ(pool.participants(), loop.workers + 1);
  // Many loops in a row: a worker that wakes late for one loop must not run in the next.
  for (int round = 0; round < 50; ++round) {
    std::vector<std::atomic<int>> visits(loop.count);
    std::atomic<bool> badParticipant{false};
    pool.ParallelFor(loop.count, loop.grain, [&](size_t begin, size_t end, int participant) {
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

}  // namespace
}  // namespace eh::nav
