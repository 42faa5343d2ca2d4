// Opening save files: fresh, damaged, from another format, or not openable at all.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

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

// A healthy save with `bytes` written over its header at `offset`.
void DamageHeader(const std::string& path, size_t offset, const std::vector<unsigned char>& bytes) {
  WriteHealthySave(path);
  std::string file = ReadBytes(path);
  for (size_t i = 0; i < bytes.size(); ++i) file[offset + i] = static_cast<char>(bytes[i]);
  WriteBytes(path, file);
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
      {"kv table that refuses saves",
       [](const std::string& path) {
         RawExec(
             path,
             "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT NOT NULL, value TEXT NOT NULL CHECK(length(value) < 3));"
             "PRAGMA user_version=1;");
       },
       "corrupt", "no usable kv table"},
      {"newer format", [](const std::string& path) { RawExec(path, "PRAGMA user_version=99;"); }, "newer",
       "save format 99 by a newer version"},
      // No version of the game writes a format below 0: the header is damaged.
      {"negative format version",
       [](const std::string& path) {
         WriteHealthySave(path);
         RawExec(path, "PRAGMA user_version=-5;");
       },
       "corrupt", "not a readable save (format version -5)"},
      {"lowest format version",
       [](const std::string& path) {
         WriteHealthySave(path);
         RawExec(path, "PRAGMA user_version=-2147483648;");
       },
       "corrupt", "not a readable save (format version -2147483648)"},
      // The header's schema format number (offset 44) and its write version (offset 18) say
      // the file is of a format SQLite cannot read or write.
      {"unsupported schema format",
       [](const std::string& path) {
         DamageHeader(path, 44, {0, 0, 0, 9});
       },
       "corrupt", "not a readable save (unsupported file format)"},
      {"unsupported write version", [](const std::string& path) { DamageHeader(path, 18, {3}); }, "corrupt",
       "not a readable save (unsupported file format)"},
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

// A file that another program made is not ours to repair or set aside: it is refused, named, and
// left exactly as it was, whatever format version it claims.
TEST(SaveStoreOpen, DatabaseOfAnotherProgramIsRefusedAndLeftUntouched) {
  struct Case {
    const char* name;
    const char* sql;
    const char* table;  // named in the error
  };
  const Case cases[] = {
      {"unversioned", "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES(1, 'x');",
       "notes"},
      {"with a version of its own", "CREATE TABLE users(name TEXT); PRAGMA user_version=7;", "users"},
      {"with a kv table beside its own",
       "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT NOT NULL, value TEXT NOT NULL);"
       "CREATE TABLE settings(k, v); PRAGMA user_version=1;",
       "settings"},
      {"unversioned kv table", "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT NOT NULL, value TEXT NOT NULL);", "kv"},
      {"write-ahead log of its own",
       "PRAGMA journal_mode=WAL; CREATE TABLE photos(path TEXT); INSERT INTO photos VALUES('a.png');", "photos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("notes.db");
    RawExec(path, c.sql);
    const std::string before = ReadBytes(path);
    const std::vector<std::string> entries = dir.Entries();

    LogCapture log;
    std::string error;
    EXPECT_EQ(Store::Open(path, &error), nullptr);
    EXPECT_NE(error.find("is not a save of this game"), std::string::npos) << error;
    EXPECT_NE(error.find(Format("\"{}\"", c.table)), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_TRUE(ReadBytes(path) == before) << "the file is changed";
    EXPECT_EQ(dir.Entries(), entries);
    EXPECT_EQ(RawQuery(path, "PRAGMA journal_mode"), std::string(c.name).find("write-ahead") == 0 ? "wal" : "delete");
  }
}

// SQLite reads a name that starts with "file:" as a URI with options, while setting a damaged file
// aside renames the name as written: the store must open exactly the file it was given.
TEST(SaveStoreOpen, PathLikeAUriIsAPlainFileName) {
  TempDir dir;
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path());
  {
    LogCapture log;
    WriteBytes("file:save.db", std::string(3000, '#'));
    std::unique_ptr<Store> damaged = Store::Open("file:save.db");
    ASSERT_TRUE(damaged);
    ASSERT_TRUE(damaged->Save("waveNumber", 2));
    EXPECT_EQ(log.Count("not a readable save", LogLevel::Error), 1);

    std::unique_ptr<Store> memoryLookalike = Store::Open("file:kept.db?mode=memory");
    ASSERT_TRUE(memoryLookalike);
    ASSERT_TRUE(memoryLookalike->Save("waveNumber", 3));
  }
  std::unique_ptr<Store> reopened = Store::Open("file:kept.db?mode=memory");
  std::filesystem::current_path(previous);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->Load<int32_t>("waveNumber").value, 3) << "the options were read as SQLite's";
  reopened.reset();
  EXPECT_EQ(RawQuery(dir.File("file:save.db"), "SELECT value FROM kv WHERE key = 'waveNumber'"), "2");
  EXPECT_EQ(OnlyKeptFile(dir, "file:save.db.corrupt-").empty(), false);
  for (const std::string& name : dir.Entries()) EXPECT_EQ(name.rfind("file:", 0), 0u) << name;
}

// A game that opened the file before this one made it hers: the second open waits for the lock
// and then says the file is in use, with nothing changed.
TEST(SaveStoreOpen, NewFileReadByAnotherConnectionIsInUse) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  WriteBytes(path, "");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; SELECT count(*) FROM sqlite_schema;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);

  std::string error;
  EXPECT_EQ(Store::Open(path, &error), nullptr);
  EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;
  EXPECT_EQ(error.find("format"), std::string::npos) << error;
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"save.db"}));
  EXPECT_EQ(ReadBytes(path), "");
  sqlite3_close(other);
}

// Two copies of the game started at the same moment on a save that does not exist yet: exactly
// one gets it, the other is told it is in use.
TEST(SaveStoreOpen, TwoGamesStartingTogetherOnANewFileLetExactlyOneIn) {
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(Format("round {}", round));
    TempDir dir;
    const std::string path = dir.File("save.db");
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    struct Copy {
      pid_t pid = -1;
      int result = -1;   // read end: "ok" or the error
      int release = -1;  // write end: closed to let the copy quit
    };
    Copy copies[2];
    for (Copy& copy : copies) {
      int result[2], release[2];
      ASSERT_EQ(pipe(result), 0);
      ASSERT_EQ(pipe(release), 0);
      copy.pid = fork();
      ASSERT_GE(copy.pid, 0);
      if (copy.pid == 0) {
        close(start[1]);
        close(result[0]);
        close(release[1]);
        char byte;
        (void)!read(start[0], &byte, 1);  // returns when the parent closes its end
        SetLogLevel(LogLevel::Off);
        std::string error;
        std::unique_ptr<Store> store = Store::Open(path, &error);
        const std::string report = store ? std::string("ok") : error;
        (void)!write(result[1], report.data(), report.size());
        close(result[1]);
        (void)!read(release[0], &byte, 1);  // holds the store until the parent has both reports
        _exit(0);
      }
      close(result[1]);
      close(release[0]);
      copy.result = result[0];
      copy.release = release[1];
    }
    close(start[0]);
    close(start[1]);
    std::vector<std::string> reports;
    for (Copy& copy : copies) {
      std::string report;
      char buffer[512];
      for (ssize_t n; (n = read(copy.result, buffer, sizeof buffer)) > 0;) report.append(buffer, n);
      close(copy.result);
      reports.push_back(report);
    }
    // All at once: each copy also holds the other's end it was forked with.
    for (Copy& copy : copies) close(copy.release);
    for (Copy& copy : copies) {
      int status = 0;
      waitpid(copy.pid, &status, 0);
    }
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "ok"), 1) << ::testing::PrintToString(reports);
    for (const std::string& report : reports) {
      if (report != "ok") {
        EXPECT_NE(report.find("in use by another program"), std::string::npos) << report;
      }
    }
    std::unique_ptr<Store> after = Store::Open(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->SchemaVersion(), Store::kSchemaVersion);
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

// Sets an environment variable (nullptr: unsets it) for the scope, then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) previous_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (previous_)
      setenv(name_, previous_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

// An empty or relative XDG_DATA_HOME is not a folder to write into: the data folder is then
// ~/.local/share, as when it is unset.
TEST(SaveStoreOpen, EmptyOrRelativeDataHomeCountsAsUnset) {
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative/data"}) {
    SCOPED_TRACE(value ? Format("\"{}\"", value) : std::string("unset"));
    TempDir dir;
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    ScopedEnv home("HOME", dir.File("home").c_str());
    ScopedEnv data("XDG_DATA_HOME", value);
    const std::string path = Store::DefaultPath();
    std::filesystem::current_path(previous);
    EXPECT_EQ(path, dir.File("home/.local/share/emberhold/save.db"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("home/.local/share/emberhold")));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"home"}));
  }
}

}  // namespace
}  // namespace eh::save
