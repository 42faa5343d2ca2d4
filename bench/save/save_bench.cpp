// Latency of one save, one by one, as the game does it: each change of progress writes its key
// at once. Measured for an int and for a map of 50 entries, on a store that already holds a
// whole progress record, against the plain alternative of rewriting the whole record as one
// JSON file on every save (write a temp file, fsync, rename). The no-fsync variant is shown
// for reference: it survives a killed process just as the store does, but not a power loss.
//
// Run: build/bench/save/bench_save
// Counters: p50 and p99 of single saves [us]; the time column is their mean.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/format.h"
#include "engine/save/store.h"
#include "support/scratch_dir.h"

namespace {

using namespace eh::save;
namespace fs = std::filesystem;

using eh::bench::ScratchDir;

IntMap NamedInts(const char* prefix, int count) {
  IntMap map;
  for (int i = 0; i < count; ++i) map[eh::Format("{}_{}", prefix, i)] = i % 4;
  return map;
}

// A progress record of a level well into play: every key the game writes, at realistic sizes.
struct Record {
  IntMap buildingLevels = NamedInts("Building", 50);
  IntMap buildingSlots = NamedInts("TURRET_slot", 12);
  IntListMap buildingResourcesLoaded;
  IntListMap lockedAreaResourcesLoaded;
  StringList openedChests;
  Record() {
    for (int i = 0; i < 20; ++i) buildingResourcesLoaded[eh::Format("Building_{}", i)] = {i, 12, 3};
    for (int i = 0; i < 6; ++i) lockedAreaResourcesLoaded[eh::Format("area_{}", i)] = {40, i};
    for (int i = 0; i < 10; ++i) openedChests.push_back(eh::Format("chest_{}", i));
  }
};

template <class Sink>
void WriteRecord(const Record& r, Sink&& save) {
  save("music", true);
  save("sound", true);
  save("vibrations", false);
  save("waveNumber", int32_t{7});
  save("campfireHealth", 83.5f);
  save("resourcesBalance", IntList{120, 45, 30, 12, 8, 3});
  save("buildingLevels", r.buildingLevels);
  save("buildingSlots", r.buildingSlots);
  save("buildingResourcesLoaded", r.buildingResourcesLoaded);
  save("buildingResourcesProduced", NamedInts("Sawmill", 4));
  save("buildingStorageLoad", NamedInts("Storage", 4));
  save("lockedAreaResourcesLoaded", r.lockedAreaResourcesLoaded);
  save("openedChests", r.openedChests);
  save("waveChestReward", int32_t{150});
  save("unlockAreas", StringList{"area_0", "area_1"});
  save("currentTutorialStep", int32_t{15});
  save("currentScene", int32_t{2});
}

// The alternative: the whole record in one JSON file, replaced on every save.
class WholeFileSave {
 public:
  WholeFileSave(std::string path, bool sync) : path_(std::move(path)), temp_(path_ + ".tmp"), sync_(sync) {}

  template <class T>
  void Save(const char* key, const T& value) {
    record_[key] = value;
    const std::string text = record_.dump();
    const int fd = open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
    if (sync_ && fsync(fd) != 0) std::abort();
    close(fd);
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) std::abort();
  }

 private:
  std::string path_;
  std::string temp_;
  bool sync_;
  nlohmann::json record_;
};

enum class Kind { Int, Map50 };
enum class Backend { Store, FileFsync, FileNoFsync };

// Times each save alone and reports the median and the 99th percentile.
void Measure(benchmark::State& state, const std::function<void(int32_t)>& saveOnce) {
  std::vector<double> samples;
  samples.reserve(static_cast<size_t>(state.max_iterations));
  int32_t n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    saveOnce(++n);
    const auto end = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) {
    return samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = samples.back();
}

void BM_Save(benchmark::State& state, Backend backend, Kind kind) {
  ScratchDir dir("eh-save-bench");
  Record record;
  std::unique_ptr<Store> store;
  std::unique_ptr<WholeFileSave> file;
  if (backend == Backend::Store) {
    store = Store::Open(dir.File("save.db"));
    if (!store) std::abort();
    WriteRecord(record, [&](const char* key, const auto& value) { store->Save(key, value); });
  } else {
    file = std::make_unique<WholeFileSave>(dir.File("save.json"), backend == Backend::FileFsync);
    WriteRecord(record, [&](const char* key, const auto& value) { file->Save(key, value); });
  }
  IntMap& levels = record.buildingLevels;
  std::vector<std::string> names;
  for (const auto& [name, level] : levels) names.push_back(name);

  Measure(state, [&](int32_t n) {
    if (kind == Kind::Int) {
      if (store)
        store->Save("waveNumber", n);
      else
        file->Save("waveNumber", n);
    } else {
      levels[names[static_cast<size_t>(n) % names.size()]] = n;  // one building levels up
      if (store)
        store->Save("buildingLevels", levels);
      else
        file->Save("buildingLevels", levels);
    }
  });
}

// Enough single saves for the store to pass through several log checkpoints, which are the
// slow ones; the file rewrite is slow on every save and needs fewer.
BENCHMARK_CAPTURE(BM_Save, int_store, Backend::Store, Kind::Int)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Save, int_json_file_fsync, Backend::FileFsync, Kind::Int)
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Save, int_json_file_no_fsync, Backend::FileNoFsync, Kind::Int)
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Save, map50_store, Backend::Store, Kind::Map50)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Save, map50_json_file_fsync, Backend::FileFsync, Kind::Map50)
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Save, map50_json_file_no_fsync, Backend::FileNoFsync, Kind::Map50)
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
