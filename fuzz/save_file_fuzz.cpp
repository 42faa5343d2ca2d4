// Opens a save file image as the game opens its save. Whatever the bytes, the open either gives
// a working store or refuses with a reason; a file set aside is kept byte for byte, a refused
// one is left as it was, and the store that opens can load every key as every type, save, and
// open again as a sound file.
#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/save/store.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// The keys the game and the seed files use.
constexpr const char* kKeys[] = {
    "music",          "sound",         "vibrations",   "waveNumber",  "campfireHealth", "resourcesBalance",
    "buildingLevels", "buildingSlots", "openedChests", "unlockAreas", "currentScene",   "buildingResourcesLoaded"};

template <eh::save::Value T>
void LoadAll(const eh::save::Store& store) {
  for (const char* key : kKeys) {
    const eh::save::Loaded<T> loaded = store.Load<T>(key);
    EH_FUZZ_CHECK(loaded.value || loaded.missing || !loaded.error.empty(), "a load of %s with no value and no reason",
                  key);
  }
}

// The files in `dir` whose names start with `prefix` (their -wal, -shm and -journal files not
// counted).
std::vector<std::string> KeptFiles(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
    if (name.rfind(prefix, 0) == 0 && !companion) found.push_back(entry.path().string());
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  static const std::string dir = eh::fuzz::ScratchDir("save-file");
  static const bool quiet = (eh::SetLogLevel(eh::LogLevel::Off), true);
  (void)quiet;
  eh::fuzz::EmptyDir(dir);
  const std::string path = dir + "/save.db";
  eh::fuzz::WriteFile(path, data, size);
  const std::string image(reinterpret_cast<const char*>(data), size);

  std::string error;
  std::unique_ptr<eh::save::Store> store = eh::save::Store::Open(path, &error);
  if (!store) {
    EH_FUZZ_CHECK(!error.empty(), "refused without a reason");
    EH_FUZZ_CHECK(eh::fuzz::ReadFile(path) == image, "a refused file was changed: %s", error.c_str());
    return 0;
  }
  const std::vector<std::string> kept = KeptFiles(dir, "save.db.");
  EH_FUZZ_CHECK(kept.size() <= 1, "one file was set aside as %zu", kept.size());
  for (const std::string& file : kept) {
    EH_FUZZ_CHECK(eh::fuzz::ReadFile(file) == image, "%s is not the file as it was", file.c_str());
  }
  LoadAll<bool>(*store);
  LoadAll<int32_t>(*store);
  LoadAll<float>(*store);
  LoadAll<eh::save::IntList>(*store);
  LoadAll<eh::save::StringList>(*store);
  LoadAll<eh::save::IntMap>(*store);
  LoadAll<eh::save::IntListMap>(*store);
  EH_FUZZ_CHECK(store->Save("waveNumber", 7), "a save to an opened store failed");
  store.reset();

  store = eh::save::Store::Open(path, &error);
  EH_FUZZ_CHECK(store != nullptr, "the store's own file does not open again: %s", error.c_str());
  EH_FUZZ_CHECK(store->Load<int32_t>("waveNumber").value == 7, "a save was lost on reopening");
  EH_FUZZ_CHECK(KeptFiles(dir, "save.db.").size() == kept.size(), "the store's own file was set aside");
  return 0;
}
