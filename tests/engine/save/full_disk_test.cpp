// Saves made while the disk is full are reported, kept by the store and written with the next
// save once there is room again. The full disk is a file-size limit on this process: every write
// that would grow a file past its present end fails, as it does when no block is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/save/store.h"
#include "save_files.h"

namespace eh::save {
namespace {

using test::TempDir;

class FullDisk {
 public:
  // Files may not grow past the larger of their sizes now.
  explicit FullDisk(const std::vector<std::string>& files) {
    uintmax_t largest = 0;
    for (const std::string& file : files) {
      std::error_code ec;
      const uintmax_t size = std::filesystem::file_size(file, ec);
      if (!ec) largest = std::max(largest, size);
    }
    previousSignal_ = signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = static_cast<rlim_t>(largest);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FullDisk() { Free(); }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  void Free() {
    if (freed_) return;
    freed_ = true;
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousSignal_);
  }

 private:
  rlimit previous_{};
  void (*previousSignal_)(int) = nullptr;
  bool freed_ = false;
};

// Several pages: the log must grow to take it.
StringList Bulky(char letter) { return StringList(40, std::string(900, letter)); }

std::vector<std::string> SaveFiles(const std::string& path) { return {path, path + "-wal"}; }

TEST(SaveStoreFullDisk, FailedSavesAreKeptAndWrittenWithTheNextSave) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  {
    std::unique_ptr<Store> store = Store::Open(path);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Save("waveNumber", 1));
    ASSERT_TRUE(store->Save("openedChests", Bulky('a')));
    ASSERT_TRUE(store->Save("unlockAreas", StringList{"quarry"}));

    FullDisk full(SaveFiles(path));
    {
      LogCapture log;
      EXPECT_FALSE(store->Save("waveNumber", 2));
      EXPECT_FALSE(store->Save("openedChests", Bulky('b')));
      EXPECT_FALSE(store->Delete("unlockAreas"));
      EXPECT_FALSE(store->Save("buildingLevels", IntMap{{"Campfire", 1}}));
      EXPECT_EQ(log.Count("not saved", LogLevel::Error), 4) << ::testing::PrintToString(log.lines());
      EXPECT_EQ(log.Count("tried again at the next save", LogLevel::Error), 4);
    }
    // The game reads back what it saved, not what the file still holds.
    EXPECT_EQ(store->Load<int32_t>("waveNumber").value, 2);
    EXPECT_EQ(store->Load<StringList>("openedChests").value, Bulky('b'));
    EXPECT_TRUE(store->Load<StringList>("unlockAreas").missing);
    EXPECT_FALSE(store->Exists("unlockAreas"));
    EXPECT_TRUE(store->Exists("buildingLevels"));

    full.Free();
    LogCapture log;
    EXPECT_TRUE(store->Save("currentTutorialStep", 3));
    EXPECT_EQ(log.Count("save:", LogLevel::Error), 0) << ::testing::PrintToString(log.lines());
  }
  std::unique_ptr<Store> reopened = Store::Open(path);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->Load<int32_t>("waveNumber").value, 2);
  EXPECT_EQ(reopened->Load<StringList>("openedChests").value, Bulky('b'));
  EXPECT_TRUE(reopened->Load<StringList>("unlockAreas").missing);
  EXPECT_EQ(reopened->Load<IntMap>("buildingLevels").value, (IntMap{{"Campfire", 1}}));
  EXPECT_EQ(reopened->Load<int32_t>("currentTutorialStep").value, 3);
}

// A batch that could not be written is retried whole, in one commit with the next save, so a
// kill can still never split it.
TEST(SaveStoreFullDisk, FailedBatchIsRetriedWhole) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  {
    std::unique_ptr<Store> store = Store::Open(path);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Save("resourcesBalance", IntList{5, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(store->Save("buildingResourcesLoaded", IntListMap{}));

    FullDisk full(SaveFiles(path));
    {
      LogCapture log;
      Batch batch(*store);
      store->Save("resourcesBalance", IntList{0, 0, 0, 0, 0, 0});
      store->Save("openedChests", Bulky('c'));
      store->Save("buildingResourcesLoaded", IntListMap{{"Campfire", {5}}});
      EXPECT_FALSE(batch.Commit());
      EXPECT_EQ(log.Count("tried again at the next save", LogLevel::Error), 1) << ::testing::PrintToString(log.lines());
    }
    EXPECT_EQ(store->Load<IntList>("resourcesBalance").value, (IntList{0, 0, 0, 0, 0, 0}));

    // Still full: a plain save fails and joins the batch's keys.
    {
      LogCapture log;
      EXPECT_FALSE(store->Save("waveNumber", 1));
    }
    full.Free();
    LogCapture log;
    Batch next(*store);
    ASSERT_TRUE(store->Save("waveChestReward", 20));
    ASSERT_TRUE(next.Commit());
    EXPECT_EQ(log.Count("4 saves that had failed are written now", LogLevel::Info), 1);
  }
  std::unique_ptr<Store> reopened = Store::Open(path);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->Load<IntList>("resourcesBalance").value, (IntList{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(reopened->Load<IntListMap>("buildingResourcesLoaded").value, (IntListMap{{"Campfire", {5}}}));
  EXPECT_EQ(reopened->Load<StringList>("openedChests").value, Bulky('c'));
  EXPECT_EQ(reopened->Load<int32_t>("waveNumber").value, 1);
  EXPECT_EQ(reopened->Load<int32_t>("waveChestReward").value, 20);
}

// What the caller chose not to keep is not retried: a batch left without commit, or a value the
// store refuses, leaves the keys as they were.
TEST(SaveStoreFullDisk, DroppedBatchesAndRefusedValuesAreNotRetried) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  {
    std::unique_ptr<Store> store = Store::Open(path);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Save("waveNumber", 1));
    ASSERT_TRUE(store->Save("campfireHealth", 30.0f));
    FullDisk full(SaveFiles(path));
    {
      LogCapture log;
      Batch dropped(*store);
      store->Save("waveNumber", 9);
      store->Save("openedChests", Bulky('d'));
    }
    {
      LogCapture log;
      EXPECT_FALSE(store->Save("campfireHealth", std::numeric_limits<float>::infinity()));
    }
    full.Free();
    ASSERT_TRUE(store->Save("waveChestReward", 5));
  }
  std::unique_ptr<Store> reopened = Store::Open(path);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->Load<int32_t>("waveNumber").value, 1);
  EXPECT_TRUE(reopened->Load<StringList>("openedChests").missing);
  EXPECT_EQ(reopened->Load<float>("campfireHealth").value, 30.0f);
}

}  // namespace
}  // namespace eh::save
