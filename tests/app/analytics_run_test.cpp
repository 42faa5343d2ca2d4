// The game's analytics as a run of the executable delivers them to a collector on 127.0.0.1:
// what the bot's play reports, with its parameters and the globals; what a run that cannot
// reach the collector leaves for the next; and the two flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "engine/analytics/outbox_service.h"
#include "app/support/run_command.h"
#include "support/temp_dir.h"
#include "support/test_collector.h"

namespace eh::app {
namespace {

// The key travels in the environment, not in the arguments. The exit status comes back through
// `status`, and the output is returned so that failed checks can print it.
std::string RunWithKey(const std::string& args, int& status) {
  const test::CommandRun run = test::RunEmberhold(args, "EMBERHOLD_ANALYTICS_KEY=phc_test");
  status = run.status;
  return run.out;
}

// Opens the outbox file a finished run left behind. -1 means it could not be opened, which keeps
// that case apart from an empty outbox, 0.
int64_t Waiting(const std::string& outbox) {
  std::string error;
  auto service = analytics::OutboxService::Open({.outboxPath = outbox}, error);
  return service ? service->Waiting() : -1;
}

TEST(AnalyticsRun, TheBotsPlayReachesTheCollectorWithEveryParameter) {
  test::TempDir dir;
  test::TestCollector collector;
  int status = 0;
  // Only the save path is given, yet the outbox is looked for beside it as analytics.db. The fixed
  // seed goes with the names required further down.
  const std::string out = RunWithKey("--headless --autoplay --seed 1 --seconds 600 --save " + dir.str() + "/save.db" +
                                         " --analytics-endpoint " + collector.url(),
                                     status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(Waiting(dir.str() + "/analytics.db"), 0) << "all delivered before the game ended";

  // The events allowed to appear, each with its own parameters. Three of them, area_unlocked,
  // wave_failed and level_complete, are accepted but not demanded below.
  const std::map<std::string, std::vector<std::string>> own = {
      {"building_built", {"building_title", "slot_id"}},
      {"building_upgraded", {"building_title", "slot_id", "building_level"}},
      {"turret_selected", {"slot_id", "turret_type"}},
      {"area_unlocked", {"area_id"}},
      {"tutorial_step", {"step_number"}},
      {"wave_started", {"wave_number"}},
      {"wave_complete", {"wave_number"}},
      {"wave_failed", {"wave_number", "result"}},
      {"level_complete", {}},
  };
  std::multiset<std::string> names;
  std::set<std::string> ids;
  for (const nlohmann::json& event : collector.accepted()) {
    const std::string name = event["event"];
    names.insert(name);
    ids.insert(event["uuid"].get<std::string>());
    std::vector<std::string> keys;
    for (const auto& [key, value] : event["properties"].items()) keys.push_back(key);
    // Stops at an unlisted name, for which own.at() would throw.
    ASSERT_TRUE(own.count(name)) << name;
    std::vector<std::string> want = own.at(name);
    // nlohmann's json keeps keys sorted; the order itself is checked in the engine's tests.
    for (const char* global : {"level_number", "campfire_level", "$session_id"}) want.push_back(global);
    // Sorted to match the json's key order; for wave_started that gives $session_id,
    // campfire_level, level_number, wave_number.
    std::sort(want.begin(), want.end());
    // Whole lists are compared, so an extra parameter fails just as a missing one does.
    EXPECT_EQ(keys, want) << event.dump();
    EXPECT_TRUE(event["properties"]["level_number"].is_number_integer());
    EXPECT_TRUE(event["properties"]["campfire_level"].is_number_integer());
  }
  // The set folds repeated uuids together, so an event accepted twice would make it smaller than
  // the accepted list.
  EXPECT_EQ(ids.size(), collector.accepted().size()) << "each event once";
  for (const char* name :
       {"building_built", "building_upgraded", "turret_selected", "tutorial_step", "wave_started", "wave_complete"}) {
    EXPECT_GE(names.count(name), 1u) << name << "\n" << out;
  }
  for (const test::TestCollector::Request& r : collector.requests()) {
    EXPECT_EQ(nlohmann::json::parse(r.body)["api_key"], "phc_test");
  }
  // `out` holds what the run printed, which must not include the key it was given.
  EXPECT_EQ(out.find("phc_test"), std::string::npos) << "the key never shows in the output";
}

TEST(AnalyticsRun, ARunThatCannotReachTheCollectorLosesNothing) {
  test::TempDir dir;
  const std::string save = " --save " + dir.str() + "/save.db";
  int status = 0;
  // A port with no listener stands for a collector that is down.
  const std::string closed = "http://127.0.0.1:" + std::to_string(test::ClosedPort());
  std::string out =
      RunWithKey("--headless --autoplay --seed 1 --seconds 200 --analytics-endpoint " + closed + save, status);
  ASSERT_EQ(status, 0) << out;
  const int64_t left = Waiting(dir.str() + "/analytics.db");
  // Demands a real backlog, since with an empty outbox the delivery checks below would prove
  // nothing.
  ASSERT_GT(left, 3) << out;

  test::TestCollector collector;
  // The same save path leads to the same outbox. The bot is off and the run lasts one second, so
  // the delivery has to come mainly from the earlier backlog.
  out = RunWithKey("--headless --seconds 1 --analytics-endpoint " + collector.url() + save, status);
  ASSERT_EQ(status, 0) << out;
  // At least, not exactly, because the second run may add events of its own.
  EXPECT_GE(static_cast<int64_t>(collector.accepted().size()), left);
  EXPECT_EQ(Waiting(dir.str() + "/analytics.db"), 0);
}

TEST(AnalyticsRun, AHeadlessRunWithoutAnEndpointKeepsItsEventsAndNoAnalyticsRecordsNone) {
  test::TempDir dir;
  int status = 0;
  // Each run gets its own folder, so the outbox of the first cannot be mistaken for one made by
  // the second.
  std::filesystem::create_directories(dir.path() / "a");
  std::string out = RunWithKey("--headless --autoplay --seconds 60 --save " + dir.str() + "/a/save.db", status);
  EXPECT_NE(out.find("not sent: no collector endpoint is set"), std::string::npos) << out;
  EXPECT_GT(Waiting(dir.str() + "/a/analytics.db"), 0);

  std::filesystem::create_directories(dir.path() / "b");
  out = RunWithKey("--headless --autoplay --seconds 60 --no-analytics --save " + dir.str() + "/b/save.db", status);
  ASSERT_EQ(status, 0) << out;
  // Checks for the file itself: with the flag there is no outbox at all, not merely an empty one.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "b" / "analytics.db"));
}

}  // namespace
}  // namespace eh::app
