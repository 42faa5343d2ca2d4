#pragma once
// The outbox: every reported event as one committed row of its own SQLite file, kept until the
// collector has taken it, so a killed game, a dead network or a slow collector loses nothing.
//
// Table events(seq, event_id, install_id, session_id, name, properties, time): `seq` grows with
// every event and is never reused, `properties` is a JSON object, `time` ISO-8601 UTC. The file
// also keeps the install id, a random UUID made with the file. It holds no key or credential.
//
// Two connections to the file, one per thread: the main thread appends (one autocommit write
// on the write-ahead log, no wait for the disk), the sender reads, deletes and folds the log into
// the file. Reads never hold up an append; the sender's deletes and an append wait for each
// other on a short lock, never on the network or the disk.
//
// Pitfalls:
// - Rows leave only from the oldest end (DropThrough, Trim), so the rows left are always the
//   newest ones, in `seq` order.
// - The methods marked "sender" use the sender's connection: call them from one thread at a
//   time (the sender thread, or any thread before it starts and after it ends).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eh::analytics {

// An event to record; the outbox adds its sequence number and the install id.
struct NewEvent {
  std::string eventId{};     // a random UUID
  std::string sessionId{};   // a random UUID per session
  std::string name{};        // [Limit: not empty]
  std::string properties{};  // a JSON object
  std::string time{};        // ISO-8601 UTC (see utc_time.h)
};

// A recorded event.
struct OutboxRow {
  int64_t seq = 0;
  std::string eventId{};
  std::string installId{};
  std::string sessionId{};
  std::string name{};
  std::string properties{};
  std::string time{};
};

class Outbox {
 public:
  // The file format this build writes.
  static constexpr int kSchemaVersion = 1;

  // Opens (creating when absent) the outbox at `path`. A file that is not a readable database,
  // fails its check or was written by a newer format is moved aside as
  // "<path>.corrupt-<UTC time>" ("<path>.newer-..."), with its -wal and -shm files, one error
  // line says so, and a fresh outbox is made. nullptr with `error` when no outbox can be opened
  // (no folder, no permission); nothing is moved then.
  static std::unique_ptr<Outbox> Open(const std::string& path, std::string& error);
  ~Outbox();
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  // The random id of this install, made with the file and kept in it.
  const std::string& installId() const { return installId_; }
  const std::string& path() const { return path_; }

  // --- main thread
  // Records `event` as one committed row. False, with `error`, when it cannot be written.
  bool Append(const NewEvent& event, std::string& error);
  // Events waiting; -1 when they cannot be counted.
  int64_t Count();

  // --- sender
  // The oldest `limit` events [Limit: >= 1], oldest first; empty when there are none or on
  // error (`error` then says why).
  std::vector<OutboxRow> Oldest(size_t limit, std::string& error);
  // Deletes every event up to and including `seq`. False, with `error`, on failure.
  bool DropThrough(int64_t seq, std::string& error);
  // Deletes the oldest events beyond the newest `maxEvents` and every event timed before
  // `oldestTime` (ISO-8601 UTC). The number deleted, or -1 with `error`.
  int64_t Trim(size_t maxEvents, const std::string& oldestTime, std::string& error);
  // Folds the write-ahead log back into the file as far as no reader holds it.
  void Checkpoint();

 private:
  struct Connection;
  Outbox() = default;

  std::string path_{};
  std::string installId_{};
  std::unique_ptr<Connection> main_;
  std::unique_ptr<Connection> sender_;
  std::mutex writes_;  // an append and a sender's delete never meet inside SQLite's own locks
};

}  // namespace eh::analytics
