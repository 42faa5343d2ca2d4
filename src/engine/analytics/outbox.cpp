#include "engine/analytics/outbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/analytics/uuid.h"
#include "engine/core/log.h"
#include "engine/save/set_aside.h"

namespace eh::analytics {
namespace {

// Each step lifts a file from version i to i + 1; a file is brought up in one transaction with
// the version bump, so a kill mid-way leaves it at its old version. Add a step when the format changes; never edit one
// that has shipped.
constexpr std::array<const char*, Outbox::kSchemaVersion> kMigrations = {
    // 0 -> 1. AUTOINCREMENT: a sequence number is never handed out twice, not even after the
    // outbox has been emptied.
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY AUTOINCREMENT, event_id TEXT NOT NULL,"
    " install_id TEXT NOT NULL, session_id TEXT NOT NULL, name TEXT NOT NULL, properties TEXT NOT NULL,"
    " time TEXT NOT NULL)",
};

// The main thread waits this long at most for another program holding the file (a second copy
// of the game beside the same save folder); the sender, which blocks nobody, longer.
constexpr int kMainBusyMs = 50;
constexpr int kSenderBusyMs = 2000;
// [bytes] What the write-ahead log is cut back to once folded, after a burst of events.
constexpr int kLogSizeLimit = 1 << 20;

enum class Verdict { Ready, Damaged, Newer, Failed };

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs `sql` (one or more statements) to completion; `firstText` gets column 0 of the first row.
int Run(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
  const char* rest = sql;
  int rc = SQLITE_OK;
  while (rc == SQLITE_OK && rest && *rest) {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, rest, -1, &statement, &rest);
    if (rc != SQLITE_OK || !statement) break;
    bool first = true;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      if (first && firstText) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        *firstText = text ? text : "";
      }
      first = false;
    }
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  return rc;
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// Resets a kept statement when a call is done with it, releasing its lock on the file.
class Using {
 public:
  explicit Using(sqlite3_stmt* statement) : statement_(statement) {}
  ~Using() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  Using(const Using&) = delete;
  Using& operator=(const Using&) = delete;

 private:
  sqlite3_stmt* statement_;
};

}  // namespace

struct Outbox::Connection {
  sqlite3* db = nullptr;
  std::vector<sqlite3_stmt*> statements;
  ~Connection() {
    for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  // Prepares `sql` to be kept; nullptr with `rc` set on failure.
  sqlite3_stmt* Keep(const char* sql, int& rc) {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) return nullptr;
    statements.push_back(statement);
    return statement;
  }
  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

namespace {

struct Attempt {
  Verdict verdict = Verdict::Failed;
  std::string why;
  std::string installId;
};

// Opens `path` for the main thread: checks it, brings it to this build's format and reads (or
// makes) the install id.
template <class ConnectionT>
Attempt TryOpen(const std::string& path, std::unique_ptr<ConnectionT>& out) {
  Attempt result;
  auto connection = std::make_unique<ConnectionT>();
  const int openRc = sqlite3_open_v2(path.c_str(), &connection->db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3* db = connection->db;
  const auto fail = [&](Verdict verdict, std::string why) {
    result.verdict = verdict;
    result.why = std::move(why);
    return result;
  };
  const auto failWith = [&](int code, std::string_view doing) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (IsDamage(code)) return fail(Verdict::Damaged, Format("is not a readable outbox ({})", message));
    return fail(Verdict::Failed, Format("{}: {}", doing, message));
  };
  if (openRc != SQLITE_OK) return failWith(openRc, "cannot open the file");
  sqlite3_busy_timeout(db, kMainBusyMs);
  // A damaged file is moved aside exactly as it was found: no fold of its log on close.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (sqlite3_db_readonly(db, "main") == 1) return fail(Verdict::Failed, "the file is read-only");

  std::string verdict;
  int rc = Run(db, "PRAGMA quick_check(1)", &verdict);
  if (rc != SQLITE_OK) return failWith(rc, "cannot read the file");
  if (verdict != "ok") {
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    return fail(Verdict::Damaged, Format("is not a readable outbox (check: {})", verdict));
  }
  std::string versionText;
  rc = Run(db, "PRAGMA user_version", &versionText);
  if (rc != SQLITE_OK) return failWith(rc, "cannot read the format version");
  const int version = std::atoi(versionText.c_str());
  if (version > Outbox::kSchemaVersion) {
    return fail(Verdict::Newer,
                Format("was written in outbox format {} by a newer version of the game, this one reads up to {}",
                       version, Outbox::kSchemaVersion));
  }
  // The steps and a look at the tables go in one transaction: a file whose tables are not ours
  // is left as it was found, to be moved aside.
  const bool migrating = version < Outbox::kSchemaVersion;
  const auto undo = [&] {
    if (!sqlite3_get_autocommit(db)) Run(db, "ROLLBACK");
  };
  if (migrating) {
    rc = Run(db, "BEGIN IMMEDIATE");
    for (int from = version; rc == SQLITE_OK && from < Outbox::kSchemaVersion; ++from) rc = Run(db, kMigrations[from]);
    if (rc == SQLITE_OK) rc = Run(db, Format("PRAGMA user_version={}", Outbox::kSchemaVersion).c_str());
    if (rc != SQLITE_OK) {
      const std::string message = sqlite3_errmsg(db);
      undo();
      return fail(
          IsDamage(rc) ? Verdict::Damaged : Verdict::Failed,
          Format("cannot bring the outbox from format {} to {} ({})", version, Outbox::kSchemaVersion, message));
    }
  }
  // A plain error here means the tables are not the shape this game writes.
  std::string installId;
  rc = Run(db, "SELECT value FROM meta WHERE key = 'install_id'", &installId);
  if (rc == SQLITE_OK) {
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(db,
                            "SELECT seq, event_id, install_id, session_id, name, properties, time FROM events LIMIT 0",
                            -1, &probe, nullptr);
    sqlite3_finalize(probe);
  }
  if (rc != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db);
    undo();
    if ((rc & 0xff) == SQLITE_ERROR) return fail(Verdict::Damaged, Format("has no usable tables ({})", message));
    return failWith(rc, "cannot read its tables");
  }
  if (migrating && (rc = Run(db, "COMMIT")) != SQLITE_OK) {
    undo();
    return failWith(rc, "cannot bring the outbox to this format");
  }

  std::string journal;
  rc = Run(db, "PRAGMA journal_mode=WAL", &journal);
  if (rc != SQLITE_OK) return failWith(rc, "cannot switch to a write-ahead log");
  if (journal != "wal") LogWarn("analytics: \"{}\" cannot use a write-ahead log (journal mode {})", path, journal);
  rc = Run(db, "PRAGMA synchronous=NORMAL");
  // An append never folds the log into the file (the fold waits for the disk, milliseconds):
  // the sender does it after each of its rounds. After a long burst the log shrinks back.
  if (rc == SQLITE_OK) rc = Run(db, "PRAGMA wal_autocheckpoint=0");
  if (rc == SQLITE_OK) rc = Run(db, Format("PRAGMA journal_size_limit={}", kLogSizeLimit).c_str());
  if (rc != SQLITE_OK) return failWith(rc, "cannot set the sync mode");

  if (installId.empty()) {
    installId = UuidSource().Next();
    sqlite3_stmt* insert = nullptr;
    rc = sqlite3_prepare_v2(db, "INSERT INTO meta(key, value) VALUES('install_id', ?1)", -1, &insert, nullptr);
    if (rc == SQLITE_OK) {
      BindText(insert, 1, installId);
      rc = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    }
    sqlite3_finalize(insert);
    if (rc != SQLITE_OK) return failWith(rc, "cannot write the install id");
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  result.verdict = Verdict::Ready;
  result.installId = std::move(installId);
  out = std::move(connection);
  return result;
}

}  // namespace

// Statement slots, by connection: the main one appends and counts, the sender's does the rest.
namespace {
enum MainStatement { kInsert, kCount };
enum SenderStatement { kOldest, kDropThrough, kSenderCount, kTrimToNewest, kOldestTime, kTrimBefore };
}  // namespace

std::unique_ptr<Outbox> Outbox::Open(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "analytics: no outbox path given";
    return nullptr;
  }
  auto outbox = std::unique_ptr<Outbox>(new Outbox());
  outbox->path_ = path;
  Attempt attempt = TryOpen(path, outbox->main_);
  if (attempt.verdict == Verdict::Damaged || attempt.verdict == Verdict::Newer) {
    outbox->main_.reset();
    std::string moveError;
    const std::string movedTo =
        save::SetAside(path, attempt.verdict == Verdict::Newer ? "newer" : "corrupt", moveError);
    if (movedTo.empty()) {
      error = Format("analytics: \"{}\" {}, and it could not be moved aside: {}", path, attempt.why, moveError);
      return nullptr;
    }
    LogError("analytics: \"{}\" {}; kept it as \"{}\" and started a fresh outbox", path, attempt.why, movedTo);
    attempt = TryOpen(path, outbox->main_);
  }
  if (attempt.verdict != Verdict::Ready) {
    error = Format("analytics: cannot open the outbox \"{}\": {}", path, attempt.why);
    return nullptr;
  }
  outbox->installId_ = attempt.installId;

  Connection& main = *outbox->main_;
  int rc = SQLITE_OK;
  const char* mainSql[] = {
      "INSERT INTO events(event_id, install_id, session_id, name, properties, time) VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
      "SELECT count(*) FROM events",
  };
  for (const char* sql : mainSql) {
    if (!main.Keep(sql, rc)) {
      error = Format("analytics: cannot prepare the outbox \"{}\": {}", path, main.Error());
      return nullptr;
    }
  }

  auto sender = std::make_unique<Connection>();
  rc = sqlite3_open_v2(path.c_str(), &sender->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error = Format("analytics: cannot open the outbox \"{}\" a second time: {}", path, sender->Error());
    return nullptr;
  }
  sqlite3_busy_timeout(sender->db, kSenderBusyMs);
  // The sender folds the log itself, outside the write lock (Checkpoint), so a delete never
  // waits for the disk while an append waits for it.
  Run(sender->db, "PRAGMA wal_autocheckpoint=0");
  Run(sender->db, "PRAGMA synchronous=NORMAL");
  Run(sender->db, Format("PRAGMA journal_size_limit={}", kLogSizeLimit).c_str());
  const char* senderSql[] = {
      "SELECT seq, event_id, install_id, session_id, name, properties, time FROM events ORDER BY seq LIMIT ?1",
      "DELETE FROM events WHERE seq <= ?1",
      "SELECT count(*) FROM events",
      "DELETE FROM events WHERE seq <= (SELECT seq FROM events ORDER BY seq DESC LIMIT 1 OFFSET ?1)",
      "SELECT time FROM events ORDER BY seq LIMIT 1",
      "DELETE FROM events WHERE time < ?1",
  };
  for (const char* sql : senderSql) {
    if (!sender->Keep(sql, rc)) {
      error = Format("analytics: cannot prepare the outbox \"{}\": {}", path, sender->Error());
      return nullptr;
    }
  }
  outbox->sender_ = std::move(sender);
  return outbox;
}

Outbox::~Outbox() {
  // The sender's connection first: the last one to close folds the log into the file.
  sender_.reset();
  main_.reset();
}

bool Outbox::Append(const NewEvent& event, std::string& error) {
  sqlite3_stmt* insert = main_->statements[kInsert];
  std::lock_guard lock(writes_);
  Using use(insert);
  BindText(insert, 1, event.eventId);
  BindText(insert, 2, installId_);
  BindText(insert, 3, event.sessionId);
  BindText(insert, 4, event.name);
  BindText(insert, 5, event.properties);
  BindText(insert, 6, event.time);
  if (sqlite3_step(insert) == SQLITE_DONE) return true;
  error = main_->Error();
  return false;
}

int64_t Outbox::Count() {
  sqlite3_stmt* count = main_->statements[kCount];
  Using use(count);
  return sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
}

std::vector<OutboxRow> Outbox::Oldest(size_t limit, std::string& error) {
  std::vector<OutboxRow> rows;
  sqlite3_stmt* select = sender_->statements[kOldest];
  Using use(select);
  sqlite3_bind_int64(select, 1, static_cast<sqlite3_int64>(std::max<size_t>(limit, 1)));
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    OutboxRow& row = rows.emplace_back();
    row.seq = sqlite3_column_int64(select, 0);
    row.eventId = ColumnText(select, 1);
    row.installId = ColumnText(select, 2);
    row.sessionId = ColumnText(select, 3);
    row.name = ColumnText(select, 4);
    row.properties = ColumnText(select, 5);
    row.time = ColumnText(select, 6);
  }
  if (rc != SQLITE_DONE) {
    error = sender_->Error();
    rows.clear();
  }
  return rows;
}

bool Outbox::DropThrough(int64_t seq, std::string& error) {
  sqlite3_stmt* drop = sender_->statements[kDropThrough];
  std::lock_guard lock(writes_);
  Using use(drop);
  sqlite3_bind_int64(drop, 1, seq);
  if (sqlite3_step(drop) == SQLITE_DONE) return true;
  error = sender_->Error();
  return false;
}

int64_t Outbox::Trim(size_t maxEvents, const std::string& oldestTime, std::string& error) {
  Connection& c = *sender_;
  int64_t dropped = 0;
  const auto step = [&](sqlite3_stmt* statement) {
    if (sqlite3_step(statement) == SQLITE_DONE) {
      dropped += sqlite3_changes(c.db);
      return true;
    }
    error = c.Error();
    return false;
  };

  int64_t count = 0;
  {
    Using use(c.statements[kSenderCount]);
    if (sqlite3_step(c.statements[kSenderCount]) != SQLITE_ROW) {
      error = c.Error();
      return -1;
    }
    count = sqlite3_column_int64(c.statements[kSenderCount], 0);
  }
  if (count > static_cast<int64_t>(maxEvents)) {
    sqlite3_stmt* trim = c.statements[kTrimToNewest];
    std::lock_guard lock(writes_);
    Using use(trim);
    sqlite3_bind_int64(trim, 1, static_cast<sqlite3_int64>(maxEvents));
    if (!step(trim)) return -1;
  }

  // Events come in time order, so only an outbox whose oldest event is too old needs the scan.
  std::string oldest;
  {
    Using use(c.statements[kOldestTime]);
    const int rc = sqlite3_step(c.statements[kOldestTime]);
    if (rc == SQLITE_ROW) oldest = ColumnText(c.statements[kOldestTime], 0);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      error = c.Error();
      return -1;
    }
  }
  if (!oldest.empty() && oldest < oldestTime) {
    sqlite3_stmt* trim = c.statements[kTrimBefore];
    std::lock_guard lock(writes_);
    Using use(trim);
    BindText(trim, 1, oldestTime);
    if (!step(trim)) return -1;
  }
  return dropped;
}

void Outbox::Checkpoint() {
  sqlite3_wal_checkpoint_v2(sender_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace eh::analytics
