#include "engine/save/store.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>

#include "engine/core/log.h"
#include "engine/save/sqlite_store.h"
#include "engine/save/value_codec.h"

namespace eh::save {

std::unique_ptr<Store> Store::Open(const std::string& path, std::string* error) {
  std::string why;
  std::unique_ptr<Store> store = SqliteStore::Open(path, why);
  if (error) *error = why;
  return store;
}

std::string Store::DefaultPath() {
  char* folder = SDL_GetPrefPath("", "emberhold");
  if (!folder) {
    LogError("save: the platform gives no per-user data folder: {}", SDL_GetError());
    return "";
  }
  std::string path = std::string(folder) + "save.db";
  SDL_free(folder);
  return path;
}

template <Value T>
Loaded<T> Store::Load(std::string_view key) const {
  Loaded<T> result;
  Record record;
  std::string why;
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
  if (batchFailed_) return false;  // the batch is lost already; its commit says so
  std::string json;
  std::string why;
  if (!EncodeValue(value, json, why)) {
    LogError("save: key \"{}\" not saved, its {} value cannot be stored: {}", key, TypeName<T>(), why);
    if (inBatch()) batchFailed_ = true;
    return false;
  }
  if (!Write(key, TypeName<T>(), json, why)) {
    LogError("save: key \"{}\" not saved: {}", key, why);
    if (inBatch()) batchFailed_ = true;
    return false;
  }
  return true;
}

Batch::Batch(Store& store) : store_(store) {
  if (store_.batchDepth_++ > 0) return;
  std::string why;
  store_.batchFailed_ = !store_.BeginBatch(why);
  if (store_.batchFailed_) LogError("save: cannot start a batch of saves: {}", why);
  open_ = true;
}

Batch::~Batch() {
  if (--store_.batchDepth_ > 0) return;
  if (open_) store_.RollbackBatch();
  store_.batchFailed_ = false;
}

bool Batch::Commit() {
  if (!open_) return !store_.batchFailed_;  // inner: the outer batch commits
  open_ = false;
  if (store_.batchFailed_) {
    store_.RollbackBatch();
    LogError("save: a batch of saves was not kept, as one of its saves failed");
    return false;
  }
  std::string why;
  if (!store_.CommitBatch(why)) {
    store_.RollbackBatch();
    store_.batchFailed_ = true;
    LogError("save: a batch of saves was not kept: {}", why);
    return false;
  }
  return true;
}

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
