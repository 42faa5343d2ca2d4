// Opening save files: fresh, damaged, from another format, or not openable at all.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/save/store.h"
#include "save_files.h"

namespace eh::save {
namespace {

using test::RawExec;
using test::RawQuery;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool IsCompanion(const std::string& name) {
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string s = suffix;
    if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) return true;
  }
  return false;
}

// The files of `dir` kept aside under `prefix` (their -wal and -shm files not counted).
std::vector<std::string> KeptFiles(const TempDir& dir, const std::string& prefix) {
  std::vector<std::string> kept;
  for (const std::string& name : dir.Entries()) {
    if (StartsWith(name, prefix) && !IsCompanion(name)) kept.push_back(name);
  }
  return kept;
}

// The one file kept aside under `prefix`, or "" when there is not exactly one.
std::string OnlyKeptFile(const TempDir& dir, const std::string& prefix) {
  const std::vector<std::string> kept = KeptFiles(dir, prefix);
  return kept.size() == 1 ? kept[0] : "";
}

// A real save of a few pages, closed cleanly.
void WriteHealthySave(const std::string& path) {
  std::unique_ptr<Store> store = Store::Open(path);
  ASSERT_TRUE(store);
  for (int i = 0; i < 64; ++i) {
    ASSERT_TRUE(store->Save(Format("chest {}", i), StringList{std::string(900, static_cast<char>('a' + i % 26))}));
  }
}

// The store opened in place of a set-aside file must work as a fresh one, and leave a sound
// file behind when closed.
void ExpectFreshAndWorking(std::unique_ptr<Store> store, const std::string& path) {
  EXPECT_FALSE(store->Exists("chest 0"));
  EXPECT_EQ(store->SchemaVersion(), Store::kSchemaVersion);
  ASSERT_TRUE(store->Save("waveNumber", 1));
  EXPECT_EQ(*store->Load<int32_t>("waveNumber"), 1);
  store.reset();
  EXPECT_EQ(RawQuery(path, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(RawQuery(path, "SELECT value FROM kv WHERE key = 'waveNumber'"), "1");
}

struct Damage {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* label;   // the name the old file is kept under: "<file>.<label>-<timestamp>"
  const char* reason;  // in the logged line
};

std::vector<Damage> Damages() {
  return {
      {"garbage bytes", [](const std::string& path) { WriteBytes(path, std::string(3000, '\x5a') + "not a save"); },
       "corrupt", "not a readable save"},
      {"text file", [](const std::string& path) { WriteBytes(path, "{\"waveNumber\": 3}\n"); }, "corrupt",
       "not a readable save"},
      {"truncated database",
       [](const std::string& path) {
         WriteHealthySave(path);
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
       },
       "corrupt", "not a readable save"},
      {"header only",
       [](const std::string& path) {
         WriteHealthySave(path);
         std::filesystem::resize_file(path, 100);
       },
       "corrupt", "not a readable save"},
      {"overwritten page",
       [](const std::string& path) {
         WriteHealthySave(path);
         std::string bytes = ReadBytes(path);
         for (size_t i = 4096 + 8; i < 4096 + 200; ++i) bytes[i] = '\x7f';
         WriteBytes(path, bytes);
       },
       "corrupt", "not a readable save"},
      {"kv table of another shape",
       [](const std::string& path) {
         RawExec(path, "CREATE TABLE kv(key TEXT PRIMARY KEY, amount INTEGER); PRAGMA user_version=1;");
       },
       "corrupt", "no usable kv table"},
      {"newer format", [](const std::string& path) { RawExec(path, "PRAGMA user_version=99;"); }, "newer",
       "save format 99 by a newer version"},
  };
}

TEST(SaveStoreOpen, UnreadableFileIsKeptAsideAndAFreshStoreOpens) {
  for (const Damage& damage : Damages()) {
    SCOPED_TRACE(damage.name);
    TempDir dir;
    const std::string path = dir.File("save.db");
    damage.make(path);
    const std::string before = ReadBytes(path);

    LogCapture log;
    std::string error;
    std::unique_ptr<Store> store = Store::Open(path, &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(error, "");

    const std::string kept = OnlyKeptFile(dir, Format("save.db.{}-", damage.label));
    ASSERT_NE(kept, "") << "entries: " << ::testing::PrintToString(dir.Entries());
    EXPECT_TRUE(ReadBytes(dir.File(kept)) == before) << "the old file is kept exactly as it was";
    ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.Count(damage.reason, LogLevel::Error), 1) << log.lines()[0];
    EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << log.lines()[0];
    EXPECT_EQ(log.Count(dir.File(kept), LogLevel::Error), 1) << log.lines()[0];
    ExpectFreshAndWorking(std::move(store), path);
  }
}

// The old file's write-ahead log holds its latest saves; it moves with the file, under the
// name SQLite looks for beside it. (The -shm index is rebuilt from the log, so only its move
// matters.)
TEST(SaveStoreOpen, CompanionFilesMoveWithTheDamagedFile) {
  LogCapture log;
  TempDir dir;
  const std::string path = dir.File("save.db");
  WriteBytes(path, std::string(5000, '\x01'));
  WriteBytes(path + "-wal", "log bytes");
  WriteBytes(path + "-shm", "index bytes");

  std::unique_ptr<Store> store = Store::Open(path);
  ASSERT_TRUE(store);
  const std::string kept = OnlyKeptFile(dir, "save.db.corrupt-");
  ASSERT_NE(kept, "");
  EXPECT_EQ(ReadBytes(dir.File(kept + "-wal")), "log bytes");
  EXPECT_TRUE(std::filesystem::exists(dir.File(kept + "-shm")));
  ExpectFreshAndWorking(std::move(store), path);
}

TEST(SaveStoreOpen, SecondDamagedFileDoesNotOverwriteTheFirst) {
  LogCapture log;
  TempDir dir;
  const std::string path = dir.File("save.db");
  for (const char* bytes : {"first damaged file", "second damaged file"}) {
    WriteBytes(path, std::string(2048, '#') + bytes);
    ASSERT_TRUE(Store::Open(path));
  }
  std::vector<std::string> kept;
  for (const std::string& name : KeptFiles(dir, "save.db.corrupt-"))
    kept.push_back(ReadBytes(dir.File(name)).substr(2048));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

TEST(SaveStoreOpen, PathThatCannotBeOpenedFailsAndMovesNothing) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("save.db"));
  struct Case {
    const char* name;
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {"folder", dir.File("save.db"), "cannot open"},
      {"missing folder", dir.File("gone/save.db"), "cannot open"},
      {"empty path", "", "no save file path"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    std::string error;
    EXPECT_EQ(Store::Open(c.path, &error), nullptr) << c.name;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << c.name << ": " << error;
  }
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"save.db"}));
}

// A file that is already open elsewhere with a write in progress is not damaged: it must be
// left alone, whatever the outcome of the open.
TEST(SaveStoreOpen, FileLockedByAnotherWriterIsNeverMovedAside) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  WriteHealthySave(path);
  RawExec(path, "PRAGMA journal_mode=DELETE");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  std::string error;
  std::unique_ptr<Store> store = Store::Open(path, &error);
  EXPECT_EQ(store, nullptr);
  EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"save.db"}));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

// Two copies of the game on one save would interleave their progress; the second is refused
// and the first carries on.
TEST(SaveStoreOpen, SecondStoreOnAFileInUseIsRefused) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  for (const char* state : {"new file", "existing file"}) {
    SCOPED_TRACE(state);
    std::unique_ptr<Store> first = Store::Open(path);
    ASSERT_TRUE(first);

    std::string error;
    EXPECT_EQ(Store::Open(path, &error), nullptr);
    EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;
    EXPECT_TRUE(KeptFiles(dir, "save.db.").empty());
    ASSERT_TRUE(first->Save("waveNumber", 4));
    EXPECT_EQ(*first->Load<int32_t>("waveNumber"), 4);
  }
}

TEST(SaveStoreOpen, NewFileGetsTheCurrentFormatAndAWriteAheadLog) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  WriteBytes(path, "");  // an empty file is an empty database, not a damaged one
  {
    std::unique_ptr<Store> store = Store::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->SchemaVersion(), Store::kSchemaVersion);
    ASSERT_TRUE(store->Save("currentScene", 2));
  }
  EXPECT_EQ(RawQuery(path, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(RawQuery(path, "PRAGMA user_version"), std::to_string(Store::kSchemaVersion));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"save.db"})) << "the log is folded in on close";
}

TEST(SaveStoreOpen, DefaultPathIsInThePerUserDataFolderWhichIsMade) {
  TempDir dir;
  const char* previous = getenv("XDG_DATA_HOME");
  const std::string saved = previous ? previous : "";
  setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
  const std::string path = Store::DefaultPath();
  if (previous)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");

  EXPECT_EQ(path, dir.File("data/emberhold/save.db"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("data/emberhold")));
  EXPECT_TRUE(Store::Open(path));
}

}  // namespace
}  // namespace eh::save
