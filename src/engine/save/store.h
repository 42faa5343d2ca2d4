#pragma once
// The typed key-value save store: one SQLite file, one committed write per save.
//
//   auto store = save::Store::Open(save::Store::DefaultPath());
//   store->Save("waveNumber", 3);
//   save::Loaded<int32_t> wave = store->Load<int32_t>("waveNumber");
//   if (!wave) LogError("{}", wave.error);   // missing, or stored as another type
//
// Values are one of the seven types below. A load that finds the key stored as another type,
// or a value that does not decode, is an error naming the key and both types; never a crash.
//
// Pitfalls:
// - Load does not log; the caller decides what a damaged key means (the game treats it as
//   missing and logs one line). LoadOr logs errors itself.
// - A map is written whole on every Save; there is no partial update of one entry.
// - A float must be finite and text must be valid UTF-8, or the Save is refused (false, one
//   error line) and the key keeps its previous value.
// - Saves that must survive together (resources leaving the balance and arriving in a
//   building) go in one Batch; two plain Saves can be split by a kill between them.
// - A save or delete that the file refuses (a full disk, an I/O error) returns false and logs,
//   but is not lost while the game runs: the store keeps the latest value of each such key,
//   Load and Exists answer with it, and it is written in one commit with the next save or batch
//   that reaches the file. A batch that failed is retried whole. Only a quit before then loses it.
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eh::save {

using IntList = std::vector<int32_t>;
using StringList = std::vector<std::string>;
using IntMap = std::map<std::string, int32_t>;  // keys compared as exact text
using IntListMap = std::map<std::string, IntList>;

// The seven types a key can hold.
template <class T>
concept Value = std::same_as<T, bool> || std::same_as<T, int32_t> || std::same_as<T, float> ||
    std::same_as<T, IntList> || std::same_as<T, StringList> || std::same_as<T, IntMap> || std::same_as<T, IntListMap>;

// The stored `type` names: "bool", "int", "float", "int_list", "string_list", "int_map",
// "int_list_map".
template <Value T>
constexpr std::string_view TypeName() {
  if constexpr (std::same_as<T, bool>)
    return "bool";
  else if constexpr (std::same_as<T, int32_t>)
    return "int";
  else if constexpr (std::same_as<T, float>)
    return "float";
  else if constexpr (std::same_as<T, IntList>)
    return "int_list";
  else if constexpr (std::same_as<T, StringList>)
    return "string_list";
  else if constexpr (std::same_as<T, IntMap>)
    return "int_map";
  else
    return "int_list_map";
}

template <class T>
struct Loaded {
  std::optional<T> value;  // empty when missing or on error
  std::string error;       // "" when the key is missing or the load succeeded
  bool missing = false;
  explicit operator bool() const { return value.has_value(); }
  const T& operator*() const { return *value; }
  const T* operator->() const { return &*value; }
};

class Store {
 public:
  // The file format this build writes. Files at an older version are migrated at open.
  static constexpr int kSchemaVersion = 1;

  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  virtual ~Store() = default;

  // Opens (creating when absent) the store at `path`, a plain file name (a name starting with
  // "file:" is a file of that name, never a URI); ":memory:" keeps nothing. A file that is not a
  // readable database, fails its integrity check, has a damaged format version or was written
  // by a newer format is moved aside as "<path>.corrupt-<UTC timestamp>" ("newer-" for a newer
  // format; with its -wal and -shm files), one error line is logged, and a fresh store is
  // opened. nullptr only when not even a fresh file can be made, or the file cannot be opened at
  // all (missing folder, no permission, in use by another running game, a database of another
  // program): `error` says why and nothing is moved or changed. The store keeps the file locked
  // from the first read until it is closed, so of two games opening one file only one gets it.
  static std::unique_ptr<Store> Open(const std::string& path, std::string* error = nullptr);
  // "save.db" in the per-user data folder of the platform, made when missing
  // (~/.local/share/emberhold/ on Linux, or $XDG_DATA_HOME/emberhold/ when that is an absolute
  // path). "" and one error line when the platform has none.
  static std::string DefaultPath();

  // True when the key holds a value. False (and one error line) on an I/O failure.
  bool Exists(std::string_view key) const;
  // The value under `key`: `missing` when absent; `error` when it is stored as another type,
  // does not decode as T, or cannot be read.
  template <Value T>
  Loaded<T> Load(std::string_view key) const;
  // The stored value, or `fallback` when missing or on error (errors are logged).
  template <Value T>
  T LoadOr(std::string_view key, T fallback) const;
  // Replaces the key's value (and type); committed before it returns, so a kill of the process
  // right after cannot lose it. False (and one error line) on a value that cannot be stored,
  // which leaves the key as it was, or on an I/O failure, after which the value is kept and
  // written with the next save (see Pitfalls).
  template <Value T>
  bool Save(std::string_view key, const T& value);
  // Removes the key; true when it is absent from the file afterwards (also when it never
  // existed). On an I/O failure false, and the removal is kept for the next save like a value.
  bool Delete(std::string_view key);

  // The format version of the open file (kSchemaVersion once open).
  virtual int SchemaVersion() const = 0;

 protected:
  friend class Batch;
  // A batch's transaction. Begin and Commit are false (with `error`) on failure; Rollback
  // drops every write since Begin.
  virtual bool BeginBatch(std::string& error) = 0;
  virtual bool CommitBatch(std::string& error) = 0;
  virtual void RollbackBatch() = 0;
  // True while a transaction begun with BeginBatch is open: a failed write leaves its ending to
  // the caller.
  bool inBatch() const { return transactionOpen_; }

  // What a backend keeps under a key: the type name and the value as JSON text.
  struct Record {
    std::string type;
    std::string json;
  };
  enum class ReadResult { Found, Missing, Failed };
  // Fills `out` when the key is present; on Failed, `error` says why.
  virtual ReadResult Read(std::string_view key, Record& out, std::string& error) const = 0;
  // True when the file holds the key; false (and one error line) on an I/O failure.
  virtual bool Has(std::string_view key) const = 0;
  // Stores the record under `key` (inside a batch's transaction, or as one committed write);
  // false (with `error`) on failure.
  virtual bool Write(std::string_view key, std::string_view type, std::string_view json, std::string& error) = 0;
  // Removes `key` as Write stores it; true when the key is absent afterwards.
  virtual bool Erase(std::string_view key, std::string& error) = 0;

 private:
  // What a key is to become: a record, or nothing for a removed key.
  using Change = std::optional<Record>;
  using Changes = std::map<std::string, Change, std::less<>>;
  // What the batch's saves were done to; Unwritten keeps them for a retry, Refused does not.
  enum class BatchState { Writing, Unwritten, Refused };

  bool Put(std::string_view key, Change change);
  bool Apply(std::string_view key, const Change& change, std::string& error);
  bool ApplyAll(const Changes& changes, std::string& error);
  bool WriteWithPending(std::string_view key, const Change& change);
  // The change a Load must see before the file: the open batch's, else a kept one.
  const Change* Unsaved(std::string_view key) const;

  // Begin, Commit and Rollback of the backend's transaction, tracking that one is open.
  bool Begin(std::string& error);
  bool Commit(std::string& error);
  void Rollback();

  int batchDepth_ = 0;
  bool transactionOpen_ = false;
  BatchState batchState_ = BatchState::Writing;
  Changes batchChanges_;  // the open batch's saves, for a retry when it cannot be written
  Changes pending_;       // saves the file refused, latest per key, written with the next save
};

// Saves and deletes made while a Batch is open are committed as one write: a kill of the process
// keeps all of them or none. A batch that ends without Commit keeps none. A batch opened inside
// another joins it: only the outermost one commits.
//
//   save::Batch batch(store);
//   store.Save("resourcesBalance", balance);
//   store.Save("buildingStorageLoad", loads);
//   batch.Commit();
class Batch {
 public:
  explicit Batch(Store& store);
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  // True when every save of the batch is committed (an inner batch: when none failed so far).
  // False, with one error line, when one of them failed or the commit did: none is in the file.
  // When a value was refused (see Save) the batch is dropped; when the file refused the writes,
  // the store keeps them all and retries them in one commit with the next save.
  bool Commit();

 private:
  Store& store_;
  bool open_ = false;  // this batch still owes a commit or a rollback
};

}  // namespace eh::save
