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

  // Opens (creating when absent) the store at `path`; ":memory:" keeps nothing. A file that is
  // not a readable database, fails its integrity check or was written by a newer format is
  // moved aside as "<path>.corrupt-<UTC timestamp>" (with its -wal and -shm files), one error
  // line is logged, and a fresh store is opened. nullptr only when not even a fresh file can be
  // made, or the file cannot be opened at all (missing folder, no permission, in use by another
  // running game): `error` says why and nothing is moved. The store keeps the file locked while
  // it is open.
  static std::unique_ptr<Store> Open(const std::string& path, std::string* error = nullptr);
  // "save.db" in the per-user data folder of the platform, made when missing
  // (~/.local/share/emberhold/ on Linux). "" and one error line when the platform has none.
  static std::string DefaultPath();

  // True when the key holds a value. False (and one error line) on an I/O failure.
  virtual bool Exists(std::string_view key) const = 0;
  // The value under `key`: `missing` when absent; `error` when it is stored as another type,
  // does not decode as T, or cannot be read.
  template <Value T>
  Loaded<T> Load(std::string_view key) const;
  // The stored value, or `fallback` when missing or on error (errors are logged).
  template <Value T>
  T LoadOr(std::string_view key, T fallback) const;
  // Replaces the key's value (and type); committed before it returns, so a kill of the process
  // right after cannot lose it. False (and one error line) on an I/O failure or a value that
  // cannot be stored.
  template <Value T>
  bool Save(std::string_view key, const T& value);
  // Removes the key; true when it is absent afterwards (also when it never existed).
  virtual bool Delete(std::string_view key) = 0;

  // The format version of the open file (kSchemaVersion once open).
  virtual int SchemaVersion() const = 0;

 protected:
  friend class Batch;
  // A batch's transaction. Begin and Commit are false (with `error`) on failure; Rollback
  // drops every write since Begin.
  virtual bool BeginBatch(std::string& error) = 0;
  virtual bool CommitBatch(std::string& error) = 0;
  virtual void RollbackBatch() = 0;
  bool inBatch() const { return batchDepth_ > 0; }

  // What a backend keeps under a key: the type name and the value as JSON text.
  struct Record {
    std::string type;
    std::string json;
  };
  enum class ReadResult { Found, Missing, Failed };
  // Fills `out` when the key is present; on Failed, `error` says why.
  virtual ReadResult Read(std::string_view key, Record& out, std::string& error) const = 0;
  // Stores the record under `key` as one committed write; false (with `error`) on failure.
  virtual bool Write(std::string_view key, std::string_view type, std::string_view json, std::string& error) = 0;

 private:
  int batchDepth_ = 0;
  bool batchFailed_ = false;  // a write of the open batch failed: the rest are skipped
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
  // False, with one error line, when one of them failed or the commit did: none is kept.
  bool Commit();

 private:
  Store& store_;
  bool open_ = false;  // this batch still owes a commit or a rollback
};

}  // namespace eh::save
