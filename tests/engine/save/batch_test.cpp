// Saves that must survive together: a batch is kept whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/core/log.h"
#include "engine/save/store.h"
#include "save_files.h"

namespace eh::save {
namespace {

using test::TempDir;

int32_t IntOr(const Store& store, std::string_view key, int32_t fallback) {
  Loaded<int32_t> v = store.Load<int32_t>(key);
  return v ? *v : fallback;
}

struct BatchCase {
  const char* name;
  bool commit;       // the outer batch commits
  bool failInside;   // one save of the batch is refused
  bool innerBatch;   // the saves sit in a batch inside the outer one
  bool kept;         // the new values are there after reopening
};

TEST(SaveBatch, IsKeptWholeOrNotAtAll) {
  const BatchCase cases[] = {
      {"committed", true, false, false, true},
      {"left without commit", false, false, false, false},
      {"a save inside failed", true, true, false, false},
      {"inner batch joins a committed outer one", true, false, true, true},
      {"inner batch committed, outer one not", false, false, true, false},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("save.db");
    {
      std::unique_ptr<Store> store = Store::Open(path);
      ASSERT_TRUE(store);
      ASSERT_TRUE(store->Save("a", 1));
      ASSERT_TRUE(store->Save("b", 1));
      LogCapture quiet;
      Batch outer(*store);
      {
        std::optional<Batch> inner;
        if (c.innerBatch) inner.emplace(*store);
        store->Save("a", 2);
        if (c.failInside) store->Save("nan", std::numeric_limits<float>::quiet_NaN());
        store->Save("b", 2);
        if (inner) {
          EXPECT_EQ(inner->Commit(), !c.failInside);
        }
      }
      if (c.commit) {
        EXPECT_EQ(outer.Commit(), c.kept);
      }
    }
    std::unique_ptr<Store> reopened = Store::Open(path);
    ASSERT_TRUE(reopened);
    const int32_t expected = c.kept ? 2 : 1;
    EXPECT_EQ(IntOr(*reopened, "a", 0), expected);
    EXPECT_EQ(IntOr(*reopened, "b", 0), expected);
    // The store goes on with plain saves after a batch, whatever became of it.
    EXPECT_TRUE(reopened->Save("c", 3));
    EXPECT_EQ(IntOr(*reopened, "c", 0), 3);
  }
}

// The child saves two keys in one batch per round, for ever; a kill at any moment leaves them
// equal.
[[noreturn]] void SavePairsUntilKilled(const std::string& path) {
  std::unique_ptr<Store> store = Store::Open(path);
  if (!store) _exit(3);
  for (int32_t n = 1;; ++n) {
    Batch batch(*store);
    if (!store->Save("first", n) || !store->Save("second", n) || !batch.Commit()) _exit(4);
  }
}

TEST(SaveBatch, AKillNeverSplitsABatch) {
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(Format("round {}", round));
    TempDir dir;
    const std::string path = dir.File("save.db");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SavePairsUntilKilled(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 3 * round));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own, exit code " << WEXITSTATUS(status);
    std::unique_ptr<Store> store = Store::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(IntOr(*store, "first", 0), IntOr(*store, "second", 0));
  }
}

}  // namespace
}  // namespace eh::save
