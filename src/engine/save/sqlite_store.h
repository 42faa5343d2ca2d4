#pragma once
// The SQLite backend of the save store: table kv(key, type, value) in one file with a
// write-ahead log. Each write is its own autocommit transaction on statements prepared once,
// so a save costs one append to the log and no flush to the disk (synchronous=NORMAL): it
// survives the process being killed, not the machine losing power before the system has
// written the log out.
#include <memory>
#include <string>

#include "engine/save/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eh::save {

class SqliteStore final : public Store {
 public:
  // See Store::Open: checks, migrates or sets aside the file at `path`. nullptr with `error`
  // only when no usable store can be made.
  static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string& error);
  ~SqliteStore() override;

  int SchemaVersion() const override { return schemaVersion_; }

 protected:
  ReadResult Read(std::string_view key, Record& out, std::string& error) const override;
  bool Has(std::string_view key) const override;
  bool Write(std::string_view key, std::string_view type, std::string_view json, std::string& error) override;
  bool Erase(std::string_view key, std::string& error) override;
  bool BeginBatch(std::string& error) override;
  bool CommitBatch(std::string& error) override;
  void RollbackBatch() override;

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Db = std::unique_ptr<sqlite3, DbCloser>;
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
  // Foreign: a database of another program, refused and left as it is.
  enum class Verdict { Ready, Damaged, Newer, Foreign, Failed };
  struct Attempt;

  enum class Lock { Taken, ReadOnly, Unopened, Failed };

  SqliteStore() = default;
  static Attempt TryOpen(const std::string& path);
  // Opens `path` into `db` and takes the file's write lock, kept until `db` closes; unless Taken,
  // `rc` is the code of the last try.
  static Lock Connect(const std::string& path, Db& db, int& rc);

  // Declared first so the statements are finalised before the connection closes.
  Db db_;
  Statement exists_;
  Statement select_;
  Statement upsert_;
  Statement delete_;
  int schemaVersion_ = 0;
};

}  // namespace eh::save
