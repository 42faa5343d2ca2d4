// What one analytics report costs the main thread: a committed row of the outbox, written on
// the calling thread, while the sender thread is idle, while it delivers to a collector on
// 127.0.0.1 (its reads, deletes and log folds run beside the reports), and while the collector
// is down (nothing leaves the outbox).
//
// Run: build/bench/analytics/bench_analytics
// Counters: p50, p99 and the longest of single reports [us]; the time column is their mean.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/outbox_service.h"
#include "engine/core/log.h"
#include "support/scratch_dir.h"
#ifdef EH_BENCH_COLLECTOR
#include "support/test_collector.h"
#endif

namespace {

using namespace eh::analytics;
namespace fs = std::filesystem;

using eh::bench::ScratchDir;

enum class Sender { Idle, Delivering, CollectorDown };

void BM_Report(benchmark::State& state, Sender sender) {
  eh::SetLogLevel(eh::LogLevel::Error);
  ScratchDir dir("eh-analytics-bench");
  Settings settings;
  settings.outboxPath = dir.File("analytics.db");
  settings.apiKey = "phc_bench";
  settings.quitGrace = std::chrono::milliseconds(0);
#ifdef EH_BENCH_COLLECTOR
  std::unique_ptr<eh::test::TestCollector> collector;
  if (sender == Sender::Delivering) {
    collector = std::make_unique<eh::test::TestCollector>();
    settings.endpoint = collector->url();
  }
#else
  if (sender == Sender::Delivering) {
    state.SkipWithError("built without the tests' collector");
    return;
  }
#endif
  if (sender == Sender::CollectorDown) settings.endpoint = "http://127.0.0.1:9";  // the discard port: refused
  std::string error;
  std::unique_ptr<OutboxService> service = OutboxService::Open(settings, error);
  if (!service) std::abort();
  service->Activate({});

  std::vector<double> samples;
  samples.reserve(static_cast<size_t>(state.max_iterations));
  int32_t n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // A typical event: a building's upgrade with its parameters and the two global ones.
    service->Report("building_upgraded", {{"building_title", "TURRET_Slot_1_GunTower"},
                                          {"slot_id", "TURRET_Slot_1"},
                                          {"building_level", std::to_string(2 + n++ % 3)},
                                          {"level_number", 1},
                                          {"campfire_level", 2}});
    if (sender != Sender::Idle) service->Send();
    const auto end = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  service->Shutdown();
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) {
    return samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["p999_us"] = at(0.999);
  state.counters["max_us"] = samples.back();
  state.counters["delivered_batches"] = static_cast<double>(service->delivered());
}

// Enough reports to pass the outbox's cap (10,000) and several folds of its log.
BENCHMARK_CAPTURE(BM_Report, sender_idle, Sender::Idle)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Report, sender_delivering, Sender::Delivering)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Report, collector_down, Sender::CollectorDown)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
