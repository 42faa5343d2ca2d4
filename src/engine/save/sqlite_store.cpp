#include "engine/save/sqlite_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/save/set_aside.h"

namespace eh::save {
namespace {

// Each step lifts a file from version i to i + 1 and runs in one transaction with the version
// bump, so a kill mid-way leaves the file at the old version. Add a step when the format
// changes; never edit one that has shipped.
constexpr std::array<const char*, Store::kSchemaVersion> kMigrations = {
    // 0 -> 1: the key-value table. A plain rowid table: replacing a value rewrites one table
    // page (the key index is untouched), and a row of a few kilobytes still fits in its page,
    // where a WITHOUT ROWID table would spill rows over about 1 KB onto overflow pages.
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type TEXT NOT NULL, value TEXT NOT NULL)",
};

// The kv table as SQLite keeps its definition once the step above has made it. A step that
// changes the table makes the check in TryOpen depend on the version.
constexpr std::string_view kKvTable = "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT NOT NULL, value TEXT NOT NULL)";

// Another program may read the file for a moment (a backup, a look with a database tool); wait
// that long before giving up.
constexpr int kBusyTimeoutMs = 200;

// Saves only append to the log; every this many pages it is folded back into the file, which
// is the one save that waits for the disk. Smaller than SQLite's 1000 so that wait stays a few
// milliseconds (a 1000-page fold flushed 4 MB and took a whole frame), while still rare enough
// to stay out of the 99th percentile of save times.
constexpr int kCheckpointPages = 250;

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite reads a name that starts with "file:" as a URI with options of its own; "./" in front
// keeps it the plain file name that setting a damaged file aside renames.
std::string PlainFileName(const std::string& path) { return path.rfind("file:", 0) == 0 ? "./" + path : path; }

// Runs `sql` to completion; `firstText` receives column 0 of the first row, if any.
int Run(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  bool first = true;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW && first && firstText) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
      *firstText = text ? text : "";
    }
    if (rc == SQLITE_ROW) first = false;
  }
  sqlite3_finalize(raw);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Binds text without copying; the statement is reset before the view goes away.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Resets a kept statement when a call is done with it, releasing its read or write lock.
class Using {
 public:
  explicit Using(sqlite3_stmt* statement) : statement_(statement) {}
  ~Using() { sqlite3_reset(statement_); }
  Using(const Using&) = delete;
  Using& operator=(const Using&) = delete;

 private:
  sqlite3_stmt* statement_;
};

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

}  // namespace

struct SqliteStore::Attempt {
  Verdict verdict = Verdict::Failed;
  std::string why;
  std::unique_ptr<SqliteStore> store;
};

void SqliteStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close(db); }
void SqliteStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "save: no save file path given";
    return nullptr;
  }
  // Reading a database in write-ahead-log mode makes an empty log beside it; one that the game
  // made beside another program's file is removed again.
  const std::string log = path + "-wal";
  std::error_code ec;
  const bool hadLog = std::filesystem::exists(log, ec);
  Attempt attempt = TryOpen(path);
  if (attempt.verdict == Verdict::Ready) return std::move(attempt.store);
  if (attempt.verdict == Verdict::Failed) {
    error = Format("save: cannot open \"{}\": {}", path, attempt.why);
    return nullptr;
  }
  if (attempt.verdict == Verdict::Foreign) {
    if (!hadLog && std::filesystem::file_size(log, ec) == 0 && !ec) std::filesystem::remove(log, ec);
    error = Format("save: \"{}\" is not a save of this game ({}); it is left as it is", path, attempt.why);
    return nullptr;
  }

  const char* label = attempt.verdict == Verdict::Newer ? "newer" : "corrupt";
  std::string moveError;
  const std::string movedTo = SetAside(path, label, moveError);
  if (movedTo.empty()) {
    error = Format("save: \"{}\" {}, and it could not be moved aside: {}", path, attempt.why, moveError);
    return nullptr;
  }
  LogError("save: \"{}\" {}; kept it as \"{}\" and started a fresh save", path, attempt.why, movedTo);

  Attempt fresh = TryOpen(path);
  if (fresh.verdict == Verdict::Ready) return std::move(fresh.store);
  error = Format("save: cannot make a fresh save at \"{}\": {}", path, fresh.why);
  return nullptr;
}

SqliteStore::Lock SqliteStore::Connect(const std::string& path, Db& db, int& rc) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  std::minstd_rand jitter(static_cast<unsigned>(getpid()));
  for (;;) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(PlainFileName(path).c_str(), &raw,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return Lock::Unopened;
    sqlite3_extended_result_codes(raw, 1);
    // The game owns its save while it runs: the file stays locked from the first read, so a
    // second copy of the game cannot interleave its writes, and with the lock held from the
    // start the log needs no shared-memory index or lock calls per save.
    rc = Run(raw, "PRAGMA locking_mode=EXCLUSIVE");
    if (rc != SQLITE_OK) return Lock::Failed;
    // Until the file has passed its checks, closing must not fold the log into it: a damaged
    // file is moved aside exactly as it was found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(raw, "main") == 1) return Lock::ReadOnly;

    // The write lock at once, before anything is read: an empty transaction takes it. In this
    // locking mode no lock is ever given back, a read lock neither, so two games starting
    // together on a new file would each keep the read lock that blocks the other's write; the
    // one that finds the file locked closes, which lets go of all it held, and tries again.
    rc = Run(raw, "BEGIN EXCLUSIVE");
    if (rc == SQLITE_OK) rc = Run(raw, "ROLLBACK");
    if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) {
      if (rc == SQLITE_OK) sqlite3_busy_timeout(raw, kBusyTimeoutMs);
      return rc == SQLITE_OK ? Lock::Taken : Lock::Failed;
    }
    db.reset();
    std::this_thread::sleep_for(std::chrono::microseconds(500 + jitter() % 3000));
  }
}

SqliteStore::Attempt SqliteStore::TryOpen(const std::string& path) {
  Attempt result;
  auto store = std::unique_ptr<SqliteStore>(new SqliteStore());
  int rc = SQLITE_OK;
  const Lock lock = Connect(path, store->db_, rc);
  sqlite3* db = store->db_.get();
  const auto fail = [&](Verdict verdict, std::string why) {
    result.verdict = verdict;
    result.why = std::move(why);
    return std::move(result);
  };
  const auto failWith = [&](int code, std::string_view doing) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (IsDamage(code)) return fail(Verdict::Damaged, Format("is not a readable save ({})", message));
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) {
      return fail(Verdict::Failed,
                  Format("{}: it is in use by another program, perhaps another copy of the game ({})", doing, message));
    }
    return fail(Verdict::Failed, Format("{}: {}", doing, message));
  };
  if (lock == Lock::ReadOnly) return fail(Verdict::Failed, "the file is read-only");
  // Plain SQLITE_READONLY on a file open for writing: its header asks for a newer writer.
  if (rc == SQLITE_READONLY) return fail(Verdict::Damaged, "is not a readable save (unsupported file format)");
  if (lock == Lock::Unopened) return failWith(rc, "cannot open the file");
  if (lock == Lock::Failed) return failWith(rc, "cannot lock the file");

  std::string verdict;
  rc = Run(db, "PRAGMA integrity_check(1)", &verdict);
  if ((rc & 0xff) == SQLITE_ERROR && std::string_view(sqlite3_errmsg(db)) == "unsupported file format") {
    return fail(Verdict::Damaged, "is not a readable save (unsupported file format)");
  }
  if (rc != SQLITE_OK) return failWith(rc, "cannot read the file");
  if (verdict != "ok") {
    // SQLite lists the problems on several lines; the log gets one.
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    return fail(Verdict::Damaged, Format("is not a readable save (integrity check: {})", verdict));
  }

  std::string versionText;
  rc = Run(db, "PRAGMA user_version", &versionText);
  if (rc != SQLITE_OK) return failWith(rc, "cannot read the format version");
  const int version = std::atoi(versionText.c_str());

  // Another program's database is not ours to migrate, convert or set aside. The game's files
  // hold nothing but the kv table from format 1 on, and nothing at all before.
  std::string foreign;
  rc = Run(db,
           version == 0 ? "SELECT type || ' \"' || name || '\"' FROM sqlite_schema ORDER BY rowid LIMIT 1"
                        : "SELECT type || ' \"' || name || '\"' FROM sqlite_schema "
                          "WHERE name NOT IN ('kv', 'sqlite_autoindex_kv_1') ORDER BY rowid LIMIT 1",
           &foreign);
  if (rc != SQLITE_OK) return failWith(rc, "cannot read the file");
  if (!foreign.empty()) return fail(Verdict::Foreign, Format("it holds the {}, which the game never writes", foreign));

  if (version < 0) return fail(Verdict::Damaged, Format("is not a readable save (format version {})", version));
  // The statements below run on any table named kv; one the game did not make (other columns,
  // constraints that refuse saves) is not a save it can write.
  if (version >= 1 && version <= kSchemaVersion) {
    std::string kvTable;
    rc = Run(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'kv'", &kvTable);
    if (rc != SQLITE_OK) return failWith(rc, "cannot read the file");
    if (kvTable != kKvTable) return fail(Verdict::Damaged, "has no usable kv table (it is not the one the game makes)");
  }
  if (version > kSchemaVersion) {
    return fail(Verdict::Newer, Format("was written in save format {} by a newer version of the game, this one "
                                       "reads up to {}",
                                       version, kSchemaVersion));
  }

  for (int from = version; from < kSchemaVersion; ++from) {
    rc = Run(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = Run(db, kMigrations[from]);
    if (rc == SQLITE_OK) rc = Run(db, Format("PRAGMA user_version={}", from + 1).c_str());
    if (rc == SQLITE_OK) rc = Run(db, "COMMIT");
    if (rc != SQLITE_OK) {
      Verdict verdictFor = IsDamage(rc) ? Verdict::Damaged : Verdict::Failed;
      std::string message = sqlite3_errmsg(db);
      if (!sqlite3_get_autocommit(db)) Run(db, "ROLLBACK");
      return fail(verdictFor, Format("cannot bring the save from format {} to {} ({})", from, from + 1, message));
    }
  }
  store->schemaVersion_ = kSchemaVersion;

  const std::array<std::pair<Statement*, const char*>, 4> statements = {{
      {&store->exists_, "SELECT 1 FROM kv WHERE key = ?1"},
      {&store->select_, "SELECT type, value FROM kv WHERE key = ?1"},
      {&store->upsert_,
       "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&store->delete_, "DELETE FROM kv WHERE key = ?1"},
  }};
  for (const auto& [slot, sql] : statements) {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    slot->reset(statement);
    // A plain error here means the kv table is not the shape this game writes.
    if ((rc & 0xff) == SQLITE_ERROR) {
      return fail(Verdict::Damaged, Format("has no usable kv table ({})", sqlite3_errmsg(db)));
    }
    if (rc != SQLITE_OK) return failWith(rc, "cannot prepare its statements");
  }

  // Only now that the file is known to be ours is its journal mode changed.
  std::string journal;
  rc = Run(db, "PRAGMA journal_mode=WAL", &journal);
  if (rc != SQLITE_OK) return failWith(rc, "cannot switch to a write-ahead log");
  if (journal != "wal" && journal != "memory") {
    LogWarn("save: \"{}\" cannot use a write-ahead log here (journal mode {}); saves will be slower", path, journal);
  }
  rc = Run(db, "PRAGMA synchronous=NORMAL");
  if (rc == SQLITE_OK) rc = Run(db, Format("PRAGMA wal_autocheckpoint={}", kCheckpointPages).c_str());
  if (rc != SQLITE_OK) return failWith(rc, "cannot set the sync mode");

  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  result.verdict = Verdict::Ready;
  result.store = std::move(store);
  return result;
}

SqliteStore::~SqliteStore() = default;

bool SqliteStore::Has(std::string_view key) const {
  sqlite3_stmt* statement = exists_.get();
  Using use(statement);
  BindText(statement, 1, key);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) LogError("save: cannot look up key \"{}\": {}", key, sqlite3_errmsg(db_.get()));
  return false;
}

bool SqliteStore::Erase(std::string_view key, std::string& error) {
  sqlite3_stmt* statement = delete_.get();
  Using use(statement);
  BindText(statement, 1, key);
  if (sqlite3_step(statement) == SQLITE_DONE) return true;
  error = sqlite3_errmsg(db_.get());
  if (!inBatch() && !sqlite3_get_autocommit(db_.get())) Run(db_.get(), "ROLLBACK");
  return false;
}

Store::ReadResult SqliteStore::Read(std::string_view key, Record& out, std::string& error) const {
  sqlite3_stmt* statement = select_.get();
  Using use(statement);
  BindText(statement, 1, key);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) return ReadResult::Missing;
  if (rc != SQLITE_ROW) {
    error = sqlite3_errmsg(db_.get());
    return ReadResult::Failed;
  }
  out.type = ColumnText(statement, 0);
  out.json = ColumnText(statement, 1);
  return ReadResult::Found;
}

bool SqliteStore::Write(std::string_view key, std::string_view type, std::string_view json, std::string& error) {
  sqlite3_stmt* statement = upsert_.get();
  Using use(statement);
  BindText(statement, 1, key);
  BindText(statement, 2, type);
  BindText(statement, 3, json);
  if (sqlite3_step(statement) == SQLITE_DONE) return true;
  error = sqlite3_errmsg(db_.get());
  if (!inBatch() && !sqlite3_get_autocommit(db_.get())) Run(db_.get(), "ROLLBACK");
  return false;
}

bool SqliteStore::BeginBatch(std::string& error) {
  if (Run(db_.get(), "BEGIN IMMEDIATE") == SQLITE_OK) return true;
  error = sqlite3_errmsg(db_.get());
  return false;
}

bool SqliteStore::CommitBatch(std::string& error) {
  if (Run(db_.get(), "COMMIT") == SQLITE_OK) return true;
  error = sqlite3_errmsg(db_.get());
  return false;
}

void SqliteStore::RollbackBatch() {
  if (!sqlite3_get_autocommit(db_.get())) Run(db_.get(), "ROLLBACK");
}

}  // namespace eh::save
