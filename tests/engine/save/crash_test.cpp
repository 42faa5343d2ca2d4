// A save that has returned survives the game being killed at any moment after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/save/store.h"
#include "save_files.h"

namespace eh::save {
namespace {

using test::RawQuery;
using test::TempDir;

// Large enough to span several pages, so a kill can land in the middle of one save's log frames.
StringList Payload(int32_t n) {
  StringList list;
  for (int i = 0; i < 8; ++i) list.push_back(std::string(700, static_cast<char>('a' + i)) + std::to_string(n));
  return list;
}

// The number a payload was made for, or -1 when its lines disagree or are not a payload.
int32_t PayloadNumber(const StringList& list) {
  if (list.size() != 8) return -1;
  const std::string number = list[0].substr(700);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] != std::string(700, static_cast<char>('a' + i)) + number) return -1;
  }
  return std::stoi(number);
}

// The child: reports 0 once the store is open, then counts up for ever. Each round saves the
// payload, then the counter, and only then reports the counter to the parent.
[[noreturn]] void SaveCountingUntilKilled(const std::string& path, int reportFd) {
  std::unique_ptr<Store> store = Store::Open(path);
  if (!store) _exit(3);
  const int32_t opened = 0;
  if (write(reportFd, &opened, sizeof opened) != static_cast<ssize_t>(sizeof opened)) _exit(5);
  for (int32_t n = 1;; ++n) {
    if (!store->Save("payload", Payload(n)) || !store->Save("counter", n)) _exit(4);
    if (write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(5);
  }
}

// Everything the child reported; 0 when it reported nothing.
int32_t LastReported(int readFd) {
  int32_t last = 0;
  int32_t n = 0;
  while (read(readFd, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) last = n;
  return last;
}

TEST(SaveStoreCrash, KilledWriterLosesNothingThatWasReported) {
  std::mt19937 random(20240611);
  // Up to 25 ms: some kills land while the file is still being made, most mid-way through saves.
  std::uniform_int_distribution<int> delayUs(0, 25000);
  int roundsWithSaves = 0;
  for (int round = 0; round < 30; ++round) {
    const int delay = delayUs(random);
    SCOPED_TRACE(Format("round {}, killed after {} us", round, delay));
    TempDir dir;
    const std::string path = dir.File("save.db");

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      SaveCountingUntilKilled(path, fds[1]);
    }
    close(fds[1]);
    // Odd rounds count the delay from the open, so that they land among the saves even when the
    // disk makes opening slow; even rounds from the start, so that some land inside the open.
    if (round % 2 == 1) {
      int32_t opened = -1;
      EXPECT_EQ(read(fds[0], &opened, sizeof opened), static_cast<ssize_t>(sizeof opened)) << "the child did not open";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const int32_t last = LastReported(fds[0]);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped on its own, exit code " << WEXITSTATUS(status);
    if (last > 0) ++roundsWithSaves;

    if (std::filesystem::exists(path)) {
      EXPECT_EQ(RawQuery(path, "PRAGMA integrity_check"), "ok");
    }
    LogCapture log;
    std::unique_ptr<Store> store = Store::Open(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(log.lines().empty()) << "the file was not taken for damaged: " << log.lines()[0];

    Loaded<int32_t> counter = store->Load<int32_t>("counter");
    ASSERT_TRUE(counter || counter.missing) << counter.error;
    const int32_t stored = counter ? *counter : 0;
    EXPECT_TRUE(stored == last || stored == last + 1) << "reported " << last << ", stored " << stored;

    Loaded<StringList> payload = store->Load<StringList>("payload");
    ASSERT_TRUE(payload || payload.missing) << payload.error;
    const int32_t payloadNumber = payload ? PayloadNumber(*payload) : 0;
    EXPECT_TRUE(payloadNumber == stored || payloadNumber == stored + 1)
        << "counter " << stored << ", payload " << payloadNumber;
  }
  EXPECT_GT(roundsWithSaves, 0) << "no round got as far as a save";
}

}  // namespace
}  // namespace eh::save
