/*
 * Turns typed saves, loads and deletes into changes of JSON records, and keeps those the file
 * could not take until a later write gets them in. Save and Delete both end in Put, which writes
 * through the backend's virtual calls or, on failure, leaves the change in pending_. Loads ask
 * Unsaved before the file, so callers see their latest change even when it is not on disk. Batch
 * shares the store's depth, state and change map: its constructor begins the transaction, Commit
 * ends it, and the destructor rolls back what was never committed.
 */
#include "engine/save/store.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/save/sqlite_store.h"
#include "engine/save/value_codec.h"

namespace eh::save {

std::unique_ptr<Store> Store::Open(const std::string& path, std::string* error) {
  std::string why;
  std::unique_ptr<Store> store = SqliteStore::Open(path, why);
  // The backend sets no text on success, so this also clears whatever the caller's string held
  // before.
  if (error) *error = why;
  return store;
}

#if defined(__linux__) && !defined(__ANDROID__)
namespace {

// The XDG data folder: $XDG_DATA_HOME, which counts only as an absolute path (empty or relative
// is as if unset), else ~/.local/share.
std::string DataHome(std::string& error) {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    // With HOME unset or relative, the password database is asked; it may have no entry for the
    // user, hence the second null check below.
    const passwd* user = getpwuid(getuid());
    home = user ? user->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') {
    error = "neither XDG_DATA_HOME nor HOME is an absolute path";
    return "";
  }
  return std::string(home) + "/.local/share";
}

// Makes every missing folder of `path`, private to the user as a data folder should be.
bool MakeFolders(const std::string& path, std::string& error) {
  // Each slash after the root one ends a folder to make: "/home/a/x/" makes "/home", "/home/a" and
  // "/home/a/x". Without the trailing slash the last folder would not be made.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = Format("cannot make \"{}\": {}", part, std::strerror(errno));
      return false;
    }
  }
  return true;
}

}  // namespace

std::string Store::DefaultPath() {
  std::string error;
  const std::string dataHome = DataHome(error);
  if (dataHome.empty() || !MakeFolders(dataHome + "/emberhold/", error)) {
    LogError("save: no per-user data folder: {}", error);
    return "";
  }
  return dataHome + "/emberhold/save.db";
}
#else
std::string Store::DefaultPath() {
  char* folder = SDL_GetPrefPath("", "emberhold");
  if (!folder) {
    LogError("save: the platform gives no per-user data folder: {}", SDL_GetError());
    return "";
  }
  // SDL ends the folder with a separator, so the name is simply appended; the copy is needed
  // before SDL's buffer is freed.
  std::string path = std::string(folder) + "save.db";
  SDL_free(folder);
  return path;
}
#endif

bool Store::Exists(std::string_view key) const {
  // A kept removal answers false here although the file may still hold the old value.
  if (const Change* unsaved = Unsaved(key)) return unsaved->has_value();
  return Has(key);
}

template <Value T>
Loaded<T> Store::Load(std::string_view key) const {
  Loaded<T> result;
  Record record;
  std::string why;
  if (const Change* unsaved = Unsaved(key)) {
    if (!*unsaved) {
      result.missing = true;
      return result;
    }
    record = **unsaved;
  } else {
    switch (Read(key, record, why)) {
      case ReadResult::Missing:
        result.missing = true;
        return result;
      case ReadResult::Failed:
        result.error = Format("key \"{}\" cannot be read: {}", key, why);
        return result;
      case ReadResult::Found:
        break;
    }
  }
  // Types must match exactly, with no conversion: a key saved as int 3 and loaded as float is an
  // error.
  if (record.type != TypeName<T>()) {
    result.error = Format("key \"{}\" is stored as {}, not {}", key, record.type, TypeName<T>());
    return result;
  }
  T value{};
  if (!DecodeValue(record.json, value, why)) {
    result.error =
        Format("key \"{}\" is stored as {} but does not decode as {}: {}", key, record.type, TypeName<T>(), why);
    return result;
  }
  // Set only after a full decode, so a caller never gets a half-filled value.
  result.value = std::move(value);
  return result;
}

template <Value T>
T Store::LoadOr(std::string_view key, T fallback) const {
  Loaded<T> loaded = Load<T>(key);
  if (loaded) return std::move(*loaded.value);
  if (!loaded.error.empty()) LogError("save: {}; using the default", loaded.error);
  return fallback;
}

template <Value T>
bool Store::Save(std::string_view key, const T& value) {
  std::string json;
  std::string why;
  if (!EncodeValue(value, json, why)) {
    LogError("save: key \"{}\" not saved, its {} value cannot be stored: {}", key, TypeName<T>(), why);
    // Overrides Unwritten too: once one value is refused, Commit drops the whole batch instead of
    // keeping it for a retry.
    if (batchDepth_ > 0) batchState_ = BatchState::Refused;
    return false;
  }
  return Put(key, Record{std::string(TypeName<T>()), std::move(json)});
}

bool Store::Delete(std::string_view key) { return Put(key, std::nullopt); }

bool Store::Put(std::string_view key, Change change) {
  std::string why;
  if (batchDepth_ > 0) {
    if (batchState_ == BatchState::Refused) return false;  // the batch is lost already; its commit says so
    // Recorded before the write, so a failed batch can be retried whole. The change has been moved
    // into the map, so `kept` is what is written and logged from here on.
    const Change& kept = batchChanges_.insert_or_assign(std::string(key), std::move(change)).first->second;
    // The transaction is already lost, but the change above still joins the retry.
    if (batchState_ == BatchState::Unwritten) return false;
    if (Apply(key, kept, why)) return true;
    LogError("save: key \"{}\"{} not saved: {}", key, kept ? "" : " (removed)", why);
    batchState_ = BatchState::Unwritten;
    return false;
  }
  if (pending_.empty()) {
    if (Apply(key, change, why)) return true;
    LogError("save: key \"{}\"{} not saved: {}; it is tried again at the next save", key, change ? "" : " (removed)",
             why);
    pending_.insert_or_assign(std::string(key), std::move(change));
    return false;
  }
  // Earlier failures go first and in the same commit, so what failed together lands together.
  const bool removed = !change;
  pending_.insert_or_assign(std::string(key), std::move(change));
  if (Begin(why) && ApplyAll(pending_, why) && Commit(why)) {
    // Less one for the key being saved now: two kept keys plus a new one make 3 entries, logged as
    // 2.
    LogInfo("save: {} saves that had failed are written now", pending_.size() - 1);
    pending_.clear();
    return true;
  }
  // Also reached when Begin itself failed; the SQLite backend rolls back only if a transaction is
  // open.
  Rollback();
  LogError("save: key \"{}\"{} not saved, nor {} earlier: {}; they are tried again at the next save", key,
           removed ? " (removed)" : "", pending_.size() - 1, why);
  return false;
}

bool Store::Apply(std::string_view key, const Change& change, std::string& error) {
  return change ? Write(key, change->type, change->json, error) : Erase(key, error);
}

// Stops at the first failure with the earlier changes already written to the transaction, so the
// caller must roll back.
bool Store::ApplyAll(const Changes& changes, std::string& error) {
  for (const auto& [key, change] : changes) {
    if (!Apply(key, change, error)) return false;
  }
  return true;
}

// The pointer leads into one of the two maps and holds only until that entry is changed or
// cleared.
const Store::Change* Store::Unsaved(std::string_view key) const {
  if (batchDepth_ > 0) {
    if (auto it = batchChanges_.find(key); it != batchChanges_.end()) return &it->second;
  }
  if (auto it = pending_.find(key); it != pending_.end()) return &it->second;
  return nullptr;
}

bool Store::Begin(std::string& error) {
  transactionOpen_ = BeginBatch(error);
  return transactionOpen_;
}

bool Store::Commit(std::string& error) {
  // A failed commit leaves transactionOpen_ set, so the caller must follow it with Rollback.
  if (!CommitBatch(error)) return false;
  transactionOpen_ = false;
  return true;
}

void Store::Rollback() {
  RollbackBatch();
  transactionOpen_ = false;
}

Batch::Batch(Store& store) : store_(store) {
  // An inner batch keeps open_ false, so it neither commits nor rolls back.
  if (store_.batchDepth_++ > 0) return;
  open_ = true;
  store_.batchState_ = Store::BatchState::Writing;
  store_.batchChanges_.clear();
  // Saves that failed before ride along, under the batch's own saves.
  std::string why;
  // Older failures are written first so that the batch's own value for the same key wins. If this
  // fails, later saves are only recorded, and the rollback waits for Commit or the destructor.
  if (!store_.Begin(why) || !store_.ApplyAll(store_.pending_, why)) {
    store_.batchState_ = Store::BatchState::Unwritten;
    LogError("save: cannot start a batch of saves: {}", why);
  }
}

Batch::~Batch() {
  if (--store_.batchDepth_ > 0) return;
  // Undoes the older failures written along with the batch as well; they stay in pending_, which
  // is cleared only after a successful commit.
  if (open_) store_.Rollback();
  store_.batchState_ = Store::BatchState::Writing;
  store_.batchChanges_.clear();
}

bool Batch::Commit() {
  if (!open_) return store_.batchState_ == Store::BatchState::Writing;  // inner: the outer batch commits
  open_ = false;
  std::string why = "one of its saves could not be written";
  switch (store_.batchState_) {
    case Store::BatchState::Refused:
      store_.Rollback();
      LogError("save: a batch of saves was not kept, as one of its saves failed");
      return false;
    case Store::BatchState::Writing:
      if (store_.Commit(why)) {
        if (!store_.pending_.empty()) LogInfo("save: {} saves that had failed are written now", store_.pending_.size());
        store_.pending_.clear();
        return true;
      }
      break;
    case Store::BatchState::Unwritten:
      break;
  }
  store_.Rollback();
  // The batch's values replace older kept ones: pending gold 5 with a batch of gold 7 and wood 2
  // becomes gold 7, wood 2.
  for (auto& [key, change] : store_.batchChanges_) store_.pending_.insert_or_assign(key, std::move(change));
  // The moved-from records still sit in this map and would hide the real ones in pending_ from
  // Unsaved.
  store_.batchChanges_.clear();
  store_.batchState_ = Store::BatchState::Unwritten;
  LogError("save: a batch of saves was not kept: {}; it is tried again at the next save", why);
  return false;
}

// The template bodies live in this file, so each type of the Value concept needs a line below, or
// its callers elsewhere fail to link.
#define EH_SAVE_STORE(T)                                     \
  template Loaded<T> Store::Load<T>(std::string_view) const; \
  template T Store::LoadOr<T>(std::string_view, T) const;    \
  template bool Store::Save<T>(std::string_view, const T&);
EH_SAVE_STORE(bool)
EH_SAVE_STORE(int32_t)
EH_SAVE_STORE(float)
EH_SAVE_STORE(IntList)
EH_SAVE_STORE(StringList)
EH_SAVE_STORE(IntMap)
EH_SAVE_STORE(IntListMap)
#undef EH_SAVE_STORE

}  // namespace eh::save
